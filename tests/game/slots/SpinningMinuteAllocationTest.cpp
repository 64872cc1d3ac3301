#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/support/AllocationCounter.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/slots/SlotsManager.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

// Plays nothing and records nothing, so the count is the game's own.
class SpinMinuteAudio : public IGameAudio {
  public:
    void PlayMusic(const std::string&) override {}
    void ChangeMusic(const std::string&) override {}
    void PlaySound(const std::string&, bool) override {}
    void StopSound(const std::string&) override {}
    void FadeOutSound(const std::string&) override {}
    int AudioState() const override { return 0; }
    void SetAudioState(int) override {}
};

// A service with no news, answering at once; counts the main screen's fetches.
class SpinMinuteNews : public IMarqueeService {
  public:
    void FetchMarquee(const Done& done) override {
        ++fetches;
        done({});
    }
    int fetches = 0;
};

class SpinningMinute : public testing::GameScene {};

// Reels spun again as soon as they stop, for over a minute of game time: the spins' starts and
// stops, the counters rolling, the hint timers and the news fetch that comes once a minute all
// run, and no frame allocates.
TEST_F(SpinningMinute, AMinuteOfSpinsAndANewsFetchAllocatesNothing) {
    Boot();
    SpinMinuteAudio quiet;
    SpinMinuteNews news;
    World->Get<GameServices>().SetAudio(quiet);
    World->Get<GameServices>().SetMarquee(news);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    auto* machine = Find("BasePanel/SlotsPanel")->GetComponent<SlotsManager>();
    ASSERT_NE(machine, nullptr);
    GameData::Instance().IsOrganicUser = false;
    GameData::Instance().SpinTimes.Value = 1'000'000;
    // Every line a plain no-win, so that no bonus screen opens over the reels.
    GameRewardManager::Instance().OriginalSlots.clear();
    for (auto& row : GameRewardManager::Instance().SlotsWeights) {
        row = {0, 0, 0, 0, 0, 0, 1};
    }
    const auto frame = [&] {
        if (!SlotsManager::IsRunning) {
            machine->StartSpin();
        }
        StepFrame();
    };
    // The first spins grow the engine's queues and pools to what a spin needs.
    for (int i = 0; i < 600; ++i) {
        frame();
    }
    // The recording stand-in session keeps every event the game logs (a spin milestone's): its own
    // list must not grow inside the count.
    Session.Events.reserve(Session.Events.size() + 1024);
    const int fetchesBefore = news.fetches;
    std::size_t allocatingFrames = 0;
    std::size_t allocations = 0;
    constexpr int kFrames = 70 * 60;
    for (int i = 0; i < kFrames; ++i) {
        engine::testing::AllocationScope scope;
        frame();
        allocations += scope.Count();
        allocatingFrames += scope.Count() != 0 ? 1 : 0;
    }
    EXPECT_GE(news.fetches - fetchesBefore, 1) << "the window holds a news fetch";
    EXPECT_EQ(allocations, 0u) << allocatingFrames << " of " << kFrames << " frames allocated";
}

}  // namespace
}  // namespace lumbra
