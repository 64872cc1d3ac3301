#pragma once

#include <memory>
#include <string>

#include "engine/core/WorldSubsystem.h"
#include "game/services/ShellPorts.h"

namespace engine {
class World;
}

namespace lumbra {

// The interstitial side of the game's adverts, one per world: whether an interstitial is on
// screen and whether the cool-down after one still blocks the next. GameManager's SetFullTimer
// ends the cool-down.
class FullADManager : public engine::WorldSubsystem {
  public:
    explicit FullADManager(engine::World& world) : mWorld(world) {}
    ~FullADManager() override { *mAlive = false; }
    FullADManager(const FullADManager&) = delete;
    FullADManager& operator=(const FullADManager&) = delete;

    bool IsPlayFull = false;
    bool IsFullCoolTime = false;
    std::string currentPlacement = "close";

    // Shows an interstitial unless one is on screen, the cool-down runs or none is ready.
    void PlayFullAD(const std::string& placement);
    // The interstitial's end: the cool-down of GameConfig.InsertAdCD seconds starts now.
    void FullADCallBack(AdErrorCode code);

  private:
    engine::World& mWorld;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace lumbra
