#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "game/util/Utils.h"

namespace lumbra {

class GameManager : public engine::Behaviour {
  public:
    using engine::Behaviour::Behaviour;

    // The game canvas in layout units.
    static inline std::int32_t ActualWidth = 720;
    static inline std::int32_t ActualHeight = 1280;
    // The service's clock at session start; the player state's day checks read it.
    static inline DateTime TimeNow{};
};

}  // namespace lumbra
