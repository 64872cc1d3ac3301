#pragma once

#include <string>

#include "engine/core/WorldSubsystem.h"

namespace engine {
class World;
}

namespace lumbra {

// The interstitial side of the game's adverts, one per world: whether an interstitial is on
// screen and whether the cool-down after one still blocks the next. GameManager's SetFullTimer
// ends the cool-down.
class FullADManager : public engine::WorldSubsystem {
  public:
    explicit FullADManager(engine::World&) {}

    bool IsPlayFull = false;
    bool IsFullCoolTime = false;
    std::string currentPlacement = "close";
};

}  // namespace lumbra
