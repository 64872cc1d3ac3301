#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/ChildProcess.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TempFolder.h"

namespace engine {
namespace {

using testing::ChildProcess;
using testing::TempFolder;

std::string Key(int round, int step) {
    return "r" + std::to_string(round) + "/" + std::to_string(step);
}

std::string Payload(int round, int step) {
    return std::string(static_cast<std::size_t>(step % 97), static_cast<char>(round)) + "\0|"[step % 2] +
           std::to_string(step);
}

// The child reports a step only after its writes returned; the parent kills it at a random
// moment and then demands every reported step from the reopened file. The rounds share the
// file, so each reopen also recovers what the previous kill left in the write-ahead log.
TEST(KeyValueStoreCrash, EveryWriteThatReturnedSurvivesAKill) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    constexpr int kRounds = 6;
    constexpr int kMaxSteps = 100000;
    std::mt19937 random(20240611);
    std::vector<int> lastReported(kRounds, -1);

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int killAfter = std::uniform_int_distribution<int>(50, 1500)(random);
        const auto extraDelay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(random));

        ChildProcess child([&](const ChildProcess::Report& report) {
            KeyValueStore store(file);
            for (int step = 0; step < kMaxSteps; ++step) {
                store.SetInt(Key(round, step), step * 31 + round);
                store.SetString(Key(round, step) + "/s", Payload(round, step));
                store.SetInt("progress", step);
                report(step);
            }
        });
        int reports = 0;
        while (reports < killAfter) {
            const auto step = child.NextReport();
            ASSERT_TRUE(step.has_value()) << "the writer stopped early";
            lastReported[round] = *step;
            ++reports;
        }
        std::this_thread::sleep_for(extraDelay);
        const int status = child.Kill();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own (status " << status << ")";
        // Reports written just before the kill are still in the pipe.
        while (const auto step = child.NextReport()) {
            lastReported[round] = *step;
        }

        KeyValueStore store(file);
        for (int r = 0; r <= round; ++r) {
            for (int step = 0; step <= lastReported[r]; ++step) {
                ASSERT_EQ(store.GetInt(Key(r, step), -1), step * 31 + r) << Key(r, step);
                ASSERT_EQ(store.GetString(Key(r, step) + "/s"), Payload(r, step)) << Key(r, step);
            }
        }
        // The kill may land between the last write and its report, never before a reported one.
        const int progress = store.GetInt("progress", -1);
        EXPECT_GE(progress, lastReported[round]);
        EXPECT_LE(progress, lastReported[round] + 1);
    }
}

}  // namespace
}  // namespace engine
