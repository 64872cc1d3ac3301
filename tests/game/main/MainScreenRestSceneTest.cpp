#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/ui/DrawFingerprint.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UiTestDriver.h"
#include "game/main/GuidePulse.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

constexpr const char* kGuides = "BasePanel/MainPanel/Guides";

// The window skips every frame whose visual version it has drawn already, so these follow the
// real screens frame by frame and hold the version against the draw list itself.
class MainScreenRest : public testing::GameScene {
  protected:
    void Play() {
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    }
    void HideHints() {
        for (const auto& hint : Find(kGuides)->Children()) {
            hint->SetActive(false);
        }
    }
    std::uint64_t Picture() {
        mList.Build(*World);
        return engine::DrawFingerprint(mList);
    }
    // Steps `seconds` of frames; any frame that draws differently from the one before it without
    // a new version is a frame the window would have left stale. Returns the frames that changed.
    int FramesThatChange(double seconds) {
        int changed = 0;
        std::uint64_t picture = Picture();
        std::uint64_t version = World->VisualVersion();
        for (double t = 0; t < seconds; t += engine::World::kDefaultFrameSeconds) {
            StepFrame();
            const std::uint64_t nextPicture = Picture();
            const std::uint64_t nextVersion = World->VisualVersion();
            if (nextPicture != picture) {
                ++changed;
                EXPECT_NE(nextVersion, version)
                    << "the picture changed at " << t << " s with the same version";
            }
            picture = nextPicture;
            version = nextVersion;
        }
        return changed;
    }

    engine::DrawList mList;
};

TEST_F(MainScreenRest, AtRestTheVersionStandsStillAndAPulsingHintMovesIt) {
    Play();
    HideHints();
    StepSeconds(1);  // the counters and the screen's entrance settle
    const std::uint64_t resting = World->VisualVersion();
    StepSeconds(5);
    EXPECT_EQ(World->VisualVersion(), resting) << "five seconds at rest with no hint shown";

    Find(std::string(kGuides) + "/spinFinger")->SetActive(true);
    EXPECT_GT(FramesThatChange(GuidePulse::kPeriodSeconds), 40) << "the hand taps on every frame";
    HideHints();
    StepFrame();
    const std::uint64_t hidden = World->VisualVersion();
    StepSeconds(2);
    EXPECT_EQ(World->VisualVersion(), hidden) << "hidden again, the screen is back at rest";
}

// From the loading screen, through a spin from the button and its payout, to rest again: no
// frame of the real screens changes what is drawn without the version saying so.
TEST_F(MainScreenRest, NoFrameOfLoadingAndASpinChangesThePictureUnannounced) {
    Boot();
    EXPECT_GT(FramesThatChange(3), 10) << "the loading screen moves";
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    HideHints();
    ASSERT_TRUE(engine::Click(*World, "Game/Canvas/UIManager/BasePanel/SlotsPanel/Spin"));
    EXPECT_GT(FramesThatChange(8), 100) << "the reels run, stop and pay";
}

}  // namespace
}  // namespace lumbra
