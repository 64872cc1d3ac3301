#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/slots/AutoPlayer.h"
#include "game/slots/SlotsManager.h"
#include "game/support/AutoplayRun.h"

namespace lumbra {
namespace {

struct Session {
    std::int32_t coins = 0;
    std::int32_t spinsMade = 0;
    std::int32_t spinsLeft = 0;
    std::int64_t storedCoins = 0;
    std::int64_t autoSpins = 0;
    std::int64_t autoStops = 0;
    std::int64_t closedScreens = 0;
    std::int32_t wheelGames = 0;
    std::int32_t balls = 0;
    std::int32_t cannonGamesOpened = 0;
    std::int32_t levelsFinished = 0;
    std::int32_t levelReward = 0;
    std::int64_t cannonGamesPlayed = 0;
    std::int32_t advertsLeft = 0;

    friend bool operator==(const Session&, const Session&) = default;
};

// `seconds` of game time played by the built-in player, as `lumbra --headless --autoplay
// --quit-after SECONDS --seed N [--decline-ads]` runs it.
Session Play(std::uint64_t seed, int seconds, bool declineAds) {
    testing::AutoplayRun game;
    Session session;
    EXPECT_EQ(game.Play(
                  seed, seconds,
                  [&](engine::World& world) {
                      if (auto* player = world.Find("AutoPlayer")) {
                          session.autoSpins = player->GetComponent<AutoPlayer>()->Spins();
                          session.autoStops = player->GetComponent<AutoPlayer>()->Stops();
                          session.closedScreens = player->GetComponent<AutoPlayer>()->ClosedScreens();
                          session.cannonGamesPlayed = player->GetComponent<AutoPlayer>()->CannonGames();
                      }
                  },
                  declineAds),
              0);
    const GameData& data = GameData::Instance();
    session.coins = data.Coin.Value;
    session.spinsMade = data.SpinUseTimes.Value;
    session.spinsLeft = data.SpinTimes.Value;
    session.wheelGames = data.WheelUseTimes.Value;
    session.balls = data.SpecialBall.Value;
    for (const auto& [kind, count] : data.ArcadeBallDic) {
        session.balls += count;
    }
    session.cannonGamesOpened = data.CannoUseTimes.Value;
    session.levelsFinished = data.CurrentLevel.Value;
    session.levelReward = data.GameConfig.LevelReward;
    session.advertsLeft = data.TotalAdTimesLeft;
    // Balls the autoplay paid for level steps were won all the same.
    const auto& costs = data.GameConfig.levelUnlockCostData;
    for (std::int32_t level = 0;
         level <= data.CurrentLevel.Value && level < static_cast<std::int32_t>(costs.size()); ++level) {
        const auto& rows = costs[static_cast<std::size_t>(level)];
        const std::size_t paid =
            level < data.CurrentLevel.Value
                ? rows.size()
                : std::min(rows.size(), static_cast<std::size_t>(data.LevelUnlockData.Step));
        for (std::size_t step = 0; step < paid; ++step) {
            session.balls += rows[step].BallCost1 + rows[step].BallCost2 + rows[step].SunCost;
        }
    }
    engine::KeyValueStore store = game.Store();
    session.storedCoins = store.GetInt("3002");
    return session;
}

Session PlayAnHour(std::uint64_t seed, bool declineAds) {
    return Play(seed, 3600, declineAds);
}

TEST(AutoPlay, AnHourOfUnattendedPlaySpendsEverySpinAndReplaysFromItsSeed) {
    // Adverts declined: the spins counted below are those of the game alone.
    const Session declined = PlayAnHour(10, true);
    // 20 spins to start with, one back every 300 s while below 20, and the spins a finished level
    // pays.
    const std::int32_t levelSpins = declined.levelsFinished * declined.levelReward;
    EXPECT_GE(declined.spinsMade, 30 + levelSpins);
    EXPECT_LE(declined.spinsMade, 32 + levelSpins);
    EXPECT_EQ(declined.autoSpins, declined.spinsMade) << "every spin went through the Spin button";
    EXPECT_GE(declined.autoStops, declined.autoSpins / 3 - 1) << "Stop pressed on every third spin";
    EXPECT_LE(declined.spinsLeft, 1);
    EXPECT_EQ(declined.advertsLeft, GameData::kDailyAdTimes);

    // Adverts watched: the sixty of the day are spent well inside the hour, then every spin.
    const Session watched = PlayAnHour(9, false);
    EXPECT_EQ(watched.advertsLeft, 0) << "the player watches every advert the day allows";
    EXPECT_GT(watched.spinsMade, 32 + watched.levelsFinished * watched.levelReward)
        << "more than the game's own spins: the adverts paid some";
    EXPECT_LE(watched.spinsLeft, 1) << "every spin is spent once the allowance is";
    for (const Session& session : {declined, watched}) {
        EXPECT_GT(session.coins, 1500) << "at least the scripted start paid";
        EXPECT_EQ(session.storedCoins, session.coins) << "what was won is what was stored";
        EXPECT_GE(session.wheelGames, 1) << "the scripted start has a wheel line";
        EXPECT_GE(session.balls, session.wheelGames) << "every wheel game paid at least one ball";
        EXPECT_EQ(session.closedScreens, 0)
            << "the wheel is played to its end, not closed as a screen it cannot play";
    }
    // Every cannon game a line opened was played to its result and closed there. With adverts
    // watched, the result's double-reward video ends some of them instead of its Close.
    EXPECT_EQ(declined.cannonGamesPlayed, declined.cannonGamesOpened);
    EXPECT_LE(watched.cannonGamesPlayed, watched.cannonGamesOpened);
    EXPECT_FALSE(SlotsManager::IsRunning);
    EXPECT_GT(declined.cannonGamesOpened + watched.cannonGamesOpened, 0)
        << "an hour of two seeds meets the cannon";
    EXPECT_NE(declined.coins, watched.coins);

    EXPECT_EQ(PlayAnHour(9, false), watched) << "the same seed plays the same session, adverts and all";
}

}  // namespace
}  // namespace lumbra
