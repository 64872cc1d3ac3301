#pragma once

#include "engine/core/Math.h"

namespace engine {

enum class InputKind { PointerDown, PointerMove, PointerUp, Focus, Blur, Pause, Resume, Quit, Screen };

// One input as it reached the world: a pointer event at canvas coordinates, a new screen size in
// pixels for the canvas (Screen: `position` holds width and height), or a change of the
// application's state (position unused).
struct InputRecord {
    InputKind kind = InputKind::PointerDown;
    Vec2 position;
};

class InputObserver {
  public:
    virtual ~InputObserver() = default;
    virtual void OnInput(const InputRecord& input) = 0;
};

}  // namespace engine
