#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class World;

// The topmost world object whose enabled BoxCollider2D contains a canvas point: how a press finds
// the scene's objects (planes, pieces) rather than its UI. The box is tested exactly, rotation and
// scale included; draw order decides between overlapping boxes, later ones on top. Inactive
// objects are not picked. Graphics play no part: UI raycast targets are RaycastTopmost's.
GameObject* PickCollider(const World& world, Vec2 canvasPoint);

}  // namespace engine
