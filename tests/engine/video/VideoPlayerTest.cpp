/*
 * Covers the clip format and the player that shows it. A clip is written to a string and read
 * back, then a VideoPlayer on a world object plays one into an Image as the world is stepped, and
 * counters in its callbacks show how often it started and completed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

namespace engine {
namespace {

// At 2.5 s and 24 frames a second there are 60 frames, numbered 0 to 59. Time 1.0 falls on frame
// 24, and 99 s would be frame 2376 but is held at 59.
TEST(VideoClipTest, ClipFilesReadTheirLengthAndRateAndAnythingElseIsRefused) {
    const std::optional<VideoClip> clip = VideoClip::Read(VideoClip::Write(2.5, 24, "payload"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length, 2.5);
    EXPECT_EQ(clip->fps, 24);
    EXPECT_EQ(clip->FrameCount(), 60);
    EXPECT_EQ(clip->FrameAt(0), 0);
    EXPECT_EQ(clip->FrameAt(1.0), 24);
    EXPECT_EQ(clip->FrameAt(99), 59) << "the last frame past the end";
    // Length and rate are equal here, so the differing seed can come only from the payload.
    EXPECT_NE(VideoClip::Read(VideoClip::Write(2.5, 24, "other"))->seed, clip->seed);

    // Covers empty input, another kind of file, a header cut short, trailing text, and numbers
    // that are zero, negative, too large or not a number.
    for (const char* bad : {"", "icon a.png", "LUMV", "LUMV 0 30\n", "LUMV 3 0\n", "LUMV 3 30 junk\n",
                            "LUMV -1 30\n", "LUMV 700 30\n", "LUMV nan 30\n"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(VideoClip::Read(bad, &error));
        EXPECT_NE(error.find("not a clip"), std::string::npos) << error;
    }
}

TEST(VideoPlayerTest, PlaysOnGameTimeIntoItsTargetAndTellsStartAndCompletionOnce) {
    World world;
    GameObject& object = world.CreateObject("Video");
    Image& image = object.AddComponent<Image>();
    VideoPlayer& player = object.AddComponent<VideoPlayer>();
    player.SetTarget(&image);
    int started = 0;
    int completed = 0;
    player.onStarted = [&] { ++started; };
    player.onCompleted = [&] { ++completed; };
    const VideoClip clip = *VideoClip::Read(VideoClip::Write(1, 10, "x"));
    player.Play(clip);
    world.Step(0.05);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(player.isPlaying());
    // The expected colour is looked up from the frame the player reports, so the check does not
    // depend on how a step is split into frames.
    EXPECT_EQ(image.GetColor(), clip.FrameColor(player.frame()));
    world.Step(0.5);
    EXPECT_NEAR(player.time(), 0.5, 0.05);
    EXPECT_EQ(image.GetColor(), clip.FrameColor(player.frame()));
    EXPECT_EQ(completed, 0);
    // The steps now add up to 1.15 s, past the end of the 1 s clip.
    world.Step(0.6);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(player.isPlaying());
    // Another second shows that the clip neither loops nor reports its end again.
    world.Step(1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);

    // Stopped before its end, a clip never completes.
    player.Play(clip);
    // Only 0.3 s of the clip has played when it is stopped. The second Play still counts as a
    // start.
    world.Step(0.3);
    player.Stop();
    world.Step(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(started, 2);
}

}  // namespace
}  // namespace engine
