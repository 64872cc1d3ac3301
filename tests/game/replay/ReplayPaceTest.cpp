#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "game/replay/ReplayPace.h"

namespace lumbra {
namespace {

using Clock = ReplayPace::Clock;
using std::chrono::duration;
using std::chrono::duration_cast;

// A wall clock that only moves when the pace sleeps or a frame is said to take time to draw.
struct FakeWall {
    Clock::time_point now{};
    double slept = 0;

    ReplayPace Pace(double speed) {
        return ReplayPace(
            speed, [this] { return now; },
            [this](Clock::time_point until) {
                slept += duration<double>(until - now).count();
                now = until;
            });
    }
    void Draw(double seconds) { now += duration_cast<Clock::duration>(duration<double>(seconds)); }
};

TEST(ReplayPace, EachFrameIsShownForItsRecordedSecondsOverTheSpeed) {
    struct Case {
        double speed;
        double wall;  // the wall seconds a second of recorded frames takes
    } cases[] = {{1, 1}, {4, 0.25}, {0.25, 4}, {1000, 0.001}};
    for (const Case& c : cases) {
        FakeWall wall;
        ReplayPace pace = wall.Pace(c.speed);
        // Recorded frames are not all alike: a slow one of 0.1 s among sixtieths.
        for (int i = 0; i < 54; ++i) {
            pace.Wait(1.0 / 60);
        }
        pace.Wait(0.1);
        EXPECT_NEAR(wall.slept, c.wall, 1e-6) << "speed " << c.speed;
    }
}

TEST(ReplayPace, DrawingTimeIsPartOfAFramesShareAndAStallIsMadeUpOnlyBriefly) {
    FakeWall wall;
    ReplayPace pace = wall.Pace(1);
    for (int i = 0; i < 60; ++i) {
        wall.Draw(0.005);
        pace.Wait(1.0 / 60);
    }
    EXPECT_NEAR(duration<double>(wall.now - Clock::time_point{}).count(), 0.005 + 1, 1e-6)
        << "a second of frames took a second from the first one drawn, drawing included";

    // A frame that takes two seconds to draw: the frames after it run unpaced only until the
    // replay is within a quarter of a second of its pace, then keep to it again.
    wall.Draw(2);
    pace.Wait(1.0 / 60);
    const double sleptBefore = wall.slept;
    int unpaced = 0;
    for (int i = 0; i < 60; ++i) {
        const double before = wall.slept;
        pace.Wait(1.0 / 60);
        unpaced += wall.slept == before ? 1 : 0;
    }
    EXPECT_EQ(unpaced, 15) << "a quarter of a second of sixtieths";
    EXPECT_NEAR(wall.slept - sleptBefore, 45.0 / 60, 1e-6);
}

TEST(ReplayPace, ASpeedTheDrawingCannotKeepUpWithRunsAsFastAsItDraws) {
    FakeWall wall;
    ReplayPace pace = wall.Pace(1e6);
    for (int i = 0; i < 600; ++i) {
        wall.Draw(0.002);
        pace.Wait(1.0 / 60);
    }
    EXPECT_NEAR(duration<double>(wall.now - Clock::time_point{}).count(), 600 * 0.002, 1e-6)
        << "the replay took its drawing's time and no more";
}

}  // namespace
}  // namespace lumbra
