#pragma once

#include "engine/core/PathCache.h"

namespace engine {
class World;
}

namespace lumbra {

class UIManager;

// The autoplay's visit to the lotto, through the real pointer input: it follows the main screen's
// lotto hint, or opens the lotto once when the player can pay for an entry, buys one entry if the
// screen offers it (logging in first when it asks, through the platform's login dialog), and closes
// the screen again.
class LottoAutoPlay {
  public:
    // How long the screen may sit without anything to press (an answer that never comes, a login
    // that binds nothing) before the autoplay closes it.
    static constexpr double kGiveUpAfter = 3.0;

    // One look at the lotto screen; true while it is open (the autoplay then leaves the machine
    // alone).
    bool Play(engine::World& world, UIManager& manager, double now);
    // With nothing else open: follows the lotto hint, or opens the lotto for its one visit.
    bool Visit(engine::World& world, UIManager& manager);

    int Entries() const { return mEntries; }
    bool Visited() const { return mVisited; }

  private:
    bool BuyOne(engine::World& world, engine::GameObject& screen);

    // Asked every idle frame (the main screen's) or every frame the lotto is open: the paths
    // are walked again only when the tree changes.
    engine::PathCache mLottoButton{"LottoBtn"};
    engine::PathCache mLottoFinger{"Guides/LottoFinger"};
    engine::PathCache mLoginDialog{"SocialLoginDialog"};
    engine::PathCache mLoginContinue{"Panel/Continue"};
    engine::PathCache mCheck{"Check"};
    engine::PathCache mLogin{"Login"};
    engine::PathCache mClose{"Close"};
    double mWaitingSince = -1;
    bool mLoginTried = false;
    bool mBought = false;
    bool mVisited = false;
    int mEntries = 0;
};

}  // namespace lumbra
