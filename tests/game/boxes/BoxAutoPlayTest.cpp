#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/slots/AutoPlayer.h"
#include "game/support/AutoplayRun.h"

namespace lumbra {
namespace {

struct Autoplayed {
    std::int64_t boxGames = 0;
    std::int64_t boxesOpened = 0;
    std::int64_t boxesClosed = 0;
    std::int64_t screensForceClosed = 0;
    std::int64_t storedCoins = 0;
    std::int64_t storedTickets = 0;
    std::int64_t storedSpins = 0;
    std::int32_t spinsMade = 0;

    friend bool operator==(const Autoplayed&, const Autoplayed&) = default;
};

// `lumbra --headless --autoplay --decline-ads --quit-after 1200 --seed N` with a fresh data
// folder. Adverts are declined: a watched take-all video ends a box game by itself, and the
// player sees it to its end, so it would stand in for the Close this test is about.
Autoplayed PlayTwentyMinutes(std::uint64_t seed) {
    testing::AutoplayRun game;
    Autoplayed run;
    EXPECT_EQ(game.Play(
                  seed, 1200,
                  [&](engine::World& world) {
                      if (auto* object = world.Find("AutoPlayer")) {
                          const AutoPlayer& player = *object->GetComponent<AutoPlayer>();
                          run.boxesOpened = player.Boxes().Opened();
                          run.boxesClosed = player.Boxes().Closed();
                          run.screensForceClosed = player.ClosedScreens();
                      }
                  },
                  true),
              0);
    run.boxGames = GameData::Instance().BoxUseTimes.Value;
    run.spinsMade = GameData::Instance().SpinUseTimes.Value;
    engine::KeyValueStore store = game.Store();
    run.storedCoins = store.GetInt("3002");
    run.storedTickets = store.GetInt("3003");
    run.storedSpins = store.GetInt("spinTimesLeft");
    return run;
}

TEST(BoxAutoPlay, AutoplayPlaysEveryBoxGameToItsEndAndReplaysFromItsSeed) {
    const Autoplayed first = PlayTwentyMinutes(5);
    EXPECT_GE(first.boxGames, 1) << "the scripted fourth line is a box line";
    EXPECT_EQ(first.boxesOpened, first.boxGames) << "a box opened in every box game";
    EXPECT_EQ(first.boxesClosed, first.boxGames) << "and each closed with its Close button";
    EXPECT_GT(first.spinsMade, 20);
    EXPECT_GT(first.storedCoins, 0);

    EXPECT_EQ(PlayTwentyMinutes(5), first) << "the same seed plays the same boxes";
}

}  // namespace
}  // namespace lumbra
