#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/WorldSubsystem.h"
#include "game/services/ShellPorts.h"

namespace engine {
class World;
}

namespace lumbra {

// The rewarded side of the game's adverts, one per world: a video is asked for only while one is
// ready and the day's allowance is left. The allowance counts adverts watched to the end: one that
// fails or is closed early gives its count back, and its screen grants nothing for it.
class ADManager : public engine::WorldSubsystem {
  public:
    explicit ADManager(engine::World& world);
    ~ADManager() override;
    ADManager(const ADManager&) = delete;
    ADManager& operator=(const ADManager&) = delete;

    // Whether an advert button may be offered now.
    bool CanPlayVideo() const;
    // Shows a rewarded video; false, with `callback` never called, when none may be shown (none
    // ready, no allowance, or one already on screen). Otherwise `callback` runs exactly once with
    // how the video ended; AdErrorCode::None is the only outcome that earns the reward.
    bool PlayVideoAD(const std::string& placement, std::function<void(AdErrorCode)> callback);

    bool IsPlayingVideo() const { return mPlaying; }

    // A running game renews the allowance when its clock passes midnight (UTC), as a start on a
    // new day does.
    void Update() override;

  private:
    void Finish(const std::string& placement, AdErrorCode code,
                const std::function<void(AdErrorCode)>& callback);

    engine::World& mWorld;
    bool mPlaying = false;
    // Cleared when this manager goes, so a completion the ad module reports later is dropped.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace lumbra
