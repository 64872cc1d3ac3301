#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TempFolder.h"
#include "game/boot/GameCommandLine.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/support/FixedStart.h"

namespace lumbra::testing {

// `lumbra --headless --autoplay --quit-after SECONDS --seed N --start-at <noon today>` in a data
// folder of its own, as the soak runs play it. `onFrame` sees the world after every frame; GameData still
// holds the player when Play returns, and Store() reads what the run left on disk.
class AutoplayRun {
  public:
    int Play(std::uint64_t seed, int seconds, const std::function<void(engine::World&)>& onFrame,
             bool declineAds = false) {
        std::vector<std::string> flags{
            "--headless", "--autoplay",         "--quit-after", std::to_string(seconds),
            "--seed",     std::to_string(seed), "--start-at",   NoonTodayUtc()};
        if (declineAds) {
            flags.push_back("--decline-ads");
        }
        GameCommandLine line = ParseGameCommandLine(flags);
        EXPECT_TRUE(line.error.empty()) << line.error;
        line.dataDir = mFolder.Path().string();
        line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
        GameData::ResetInstance();
        return RunGame(line, onFrame);
    }

    // Lets go of the player first, so the store is read as a restart would find it.
    engine::KeyValueStore Store() {
        GameData::ResetInstance();
        return engine::KeyValueStore(mFolder / "playerprefs.db");
    }

  private:
    engine::testing::TempFolder mFolder;
};

}  // namespace lumbra::testing
