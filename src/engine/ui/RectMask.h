#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// Clips everything below it to its rectangle (its axis-aligned bounds on the canvas), for drawing
// and for the pointer alike. Nested masks clip to their overlap. The masking object itself is not clipped.
class RectMask : public Behaviour {
  public:
    using Behaviour::Behaviour;
};

}  // namespace engine
