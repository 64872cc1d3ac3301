#pragma once

#include "engine/ui/Graphic.h"

namespace Vrel {

// Catches the pointer over its rectangle and draws nothing (the draw list draws only images and
// texts).
class UEmptyGraphic : public engine::Graphic {
  public:
    using Graphic::Graphic;
};

}  // namespace Vrel
