#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class World;

// Finds the topmost raycast target under a canvas point. Draw order is the hit order reversed:
// roots and children in order, later ones on top. Not hit: inactive objects, disabled graphics,
// graphics with raycastTarget off, subtrees under a canvas group that does not block raycasts, and
// anything outside the masks above it.
GameObject* RaycastTopmost(const World& world, Vec2 canvasPoint);

}  // namespace engine
