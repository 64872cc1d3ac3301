#pragma once

#include <cstdint>

#include "engine/core/PathCache.h"

namespace engine {
class World;
}

namespace lumbra {

// How the built-in player meets adverts: it presses a ready advert button ("ADBtn") on any
// advert screen, unless it declines adverts; an offer screen it cannot or will not take it
// declines with its "Close" once that appears.
class AdAutoPlay {
  public:
    // One frame's look at the advert screens, once CloseShownAdvert found no advert shown (the
    // caller asks that first, before anything else may act); true when it acted or an offer
    // screen is waiting, so nothing else should.
    bool Play(engine::World& world, bool declineAds);
    // The network's advert covers every screen until its close is pressed, so nothing else can
    // act: true while one is shown (its close pressed once it appears).
    bool CloseShownAdvert(engine::World& world);

    std::int64_t Watched() const { return mWatched; }
    std::int64_t Declined() const { return mDeclined; }

  private:
    // Looked for every frame an advert is shown.
    engine::PathCache mAdvertClose{"Close"};
    std::int64_t mWatched = 0;
    std::int64_t mDeclined = 0;
};

}  // namespace lumbra
