#pragma once

#include "engine/core/PathCache.h"

namespace engine {
class World;
}

namespace lumbra {

class UIManager;

// The autoplay's way through the zodiac levels, through the real pointer input: it follows the
// main screen's level hint, pays every step it can afford on the card screen (waiting out each
// animation), finishes a level when it can, and closes the list and the ball screen after.
class LevelAutoPlay {
  public:
    // How long a card screen may sit with nothing to pay before the autoplay closes it; longer
    // than the slowest step animation (1 s).
    static constexpr double kGiveUpAfter = 1.5;

    // One look at the level screens; true while one of them is open or being opened (the
    // autoplay then leaves the machine alone).
    bool Play(engine::World& world, UIManager& manager, double now);
    // With nothing else open: follows the main screen's level hint; true when it did.
    bool FollowHint(engine::World& world, UIManager& manager);

    int Steps() const { return mSteps; }

  private:
    // Asked every frame while their screens are open: the paths are walked again only when the
    // tree changes.
    engine::PathCache mBallsClose{"Close"};
    engine::PathCache mCardsCompose{"Compose"};
    engine::PathCache mCardsClose{"Close"};
    engine::PathCache mGuideLevel{"GuideLevel"};
    engine::PathCache mListClose{"Close"};
    engine::PathCache mLevelFinger{"Guides/LevelFinger"};
    engine::PathCache mLevelButton{"LevelBtn"};
    double mStuckSince = -1;
    bool mCardsSeen = false;
    int mSteps = 0;
};

}  // namespace lumbra
