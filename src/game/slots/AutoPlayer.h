#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/PathCache.h"
#include "game/ads/AdAutoPlay.h"
#include "game/boxes/BoxAutoPlay.h"
#include "game/cannon/CannonAutoPlay.h"
#include "game/levels/LevelAutoPlay.h"
#include "game/lotto/LottoAutoPlay.h"

namespace lumbra {

// A built-in player for soak runs and demos: it presses "Spin" whenever the machine is idle and
// the player has spins, and "Stop" on every third spin, through the real pointer input. The bonus
// games it knows it plays to their end (the wheel: WheelAutoPlay; the lucky boxes: BoxAutoPlay), and
// it follows a forced hint that masks the machine. A screen it does not know how to play is closed
// after a while so the run goes on.
class AutoPlayer : public engine::Behaviour {
  public:
    static constexpr double kPauseBetweenSpins = 0.5;
    static constexpr double kStopAfter = 1.0;
    static constexpr int kStopEvery = 3;
    static constexpr double kCloseUnknownScreenAfter = 5.0;

    using engine::Behaviour::Behaviour;

    // Adds the player to a world whose game scene is loaded.
    static AutoPlayer& Attach(engine::World& world);

    void Update() override;

    // Adverts offered are declined rather than watched.
    bool DeclineAds = false;
    void OnApplicationQuit() override;

    std::int64_t Spins() const { return mSpins; }
    std::int64_t Stops() const { return mStops; }
    std::int64_t ClosedScreens() const { return mClosed; }
    const BoxAutoPlay& Boxes() const { return mBoxes; }
    std::int64_t CannonGames() const { return mCannon.Games(); }
    const LevelAutoPlay& Levels() const { return mLevels; }
    const LottoAutoPlay& Lotto() const { return mLotto; }
    const AdAutoPlay& Adverts() const { return mAdverts; }

  private:
    bool CloseScreensInTheWay();

    std::int64_t mSpins = 0;
    std::int64_t mStops = 0;
    std::int64_t mClosed = 0;
    double mIdleSince = -1;
    double mSpinAt = 0;
    double mScreenOpenSince = -1;
    bool mStopPressed = false;
    // Asked every frame: walked again only when the tree changes.
    engine::PathCache mStopPath{"Stop"};
    engine::PathCache mSpinPath{"Spin"};
    BoxAutoPlay mBoxes;
    CannonAutoPlay mCannon;
    LevelAutoPlay mLevels;
    LottoAutoPlay mLotto;
    AdAutoPlay mAdverts;
};

}  // namespace lumbra
