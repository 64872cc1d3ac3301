#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/window/TextEntry.h"

namespace engine {

class GameObject;
class World;

// Drives the pointer the way a player would, through the world's PointerInput: hit testing,
// handler lookup and delivery are the real ones. Meant for scene tests and scripted demos.
//
// A click is a press and a release at the element's centre, delivered at once (no frame runs).
// It returns false, and logs what was hit instead, when the topmost target at that point is
// neither the element nor inside it (covered, inactive, masked out, not a raycast target); the
// press and release are delivered all the same, as a real tap there would be.
bool ClickAt(World& world, GameObject& element);
// The element by path ("Canvas/Main/Spin"); false, logged, when there is no such object.
bool Click(World& world, std::string_view path);
// A press and release at a canvas point, delivered at once.
void ClickPoint(World& world, Vec2 canvasPoint);

// Presses at `from`, moves to `to` in `steps` equal moves with one frame of `frameSeconds` after
// each, then releases (delivered by one more frame).
void Drag(World& world, Vec2 from, Vec2 to, int steps = 8, double frameSeconds = 1.0 / 60.0);

// Types UTF-8 text on the world's keyboard (TextInput), as a backend's text input would, delivered
// at once: it goes to the field that has the keyboard, if any.
void Type(World& world, std::string_view utf8);
// Presses an editing key on the world's keyboard, delivered at once.
void PressKey(World& world, EditKey key);

}  // namespace engine
