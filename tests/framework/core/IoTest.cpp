/*
 * Drives file reads through the frame loop: a test asks for a read, frames are stepped one at a
 * time, and the callback's text is recorded with the frame it arrived in. Read and
 * RunUntilDelivered share frame, delivered and failedAt, so Read comes first, and delivered has to
 * be cleared before another round because the stepping loop stops as soon as it holds an entry.
 * Failed attempts are recognised by error log lines that name the path. The cases cover success,
 * timed retries, packaged assets, duplicate requests and a reset in the middle of a wait.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/TempFolder.h"
#include "framework/core/io/IoManager.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/task/TaskManager.h"
#include "framework/core/timer/TimerManager.h"
#include "framework/support/FrameworkError.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// Parent folders are made first because ofstream does not create them. Binary mode keeps "\n" as
// one byte on every platform, and the temporary stream closes the file before the function
// returns.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class IoTest : public testing::FrameworkFixture {
  protected:
    struct Delivery {
        int frame;
        std::string text;
    };

    IoManager& IO() { return LumbraApp::IO(); }
    void Read(const std::filesystem::path& file) {
        // frame is read through this when the callback runs, so the entry holds the frame of
        // delivery, not of the request.
        IO().Read(file.string(), [this](const std::string& text) { delivered.push_back({frame, text}); });
    }
    // Runs frames until something is delivered or the limit passes; the frame numbers of the
    // failed reads (each logs an error naming the path) are kept.
    void RunUntilDelivered(const std::filesystem::path& file, int limit) {
        engine::ScopedLogCapture capture;
        // The capture spans the whole loop and its list keeps growing; seen marks how far it was
        // examined, so one failure is not counted again in later frames.
        std::size_t seen = 0;
        // Numbering restarts at 1 on each call, and frames stepped outside this loop are not
        // counted. After a delivery frame is already one too high, so tests use the number stored
        // in the entry.
        for (frame = 1; frame <= limit && delivered.empty(); ++frame) {
            Frames(1);
            const auto lines = capture.Lines();
            for (; seen < lines.size(); ++seen) {
                if (lines[seen].level == engine::LogLevel::Error &&
                    lines[seen].text.find(file.string()) != std::string::npos) {
                    failedAt.push_back(frame);
                }
            }
        }
    }

    engine::testing::TempFolder folder;
    int frame = 0;
    std::vector<Delivery> delivered;
    std::vector<int> failedAt;
};

TEST_F(IoTest, AFileIsReadWholeAndDeliveredTheFrameAfterItsRead) {
    const auto file = folder / "notes.txt";
    WriteText(file, "first line\nsecond line\n");
    Read(file);
    RunUntilDelivered(file, 5);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].frame, 2);
    EXPECT_EQ(delivered[0].text, "first line\nsecond line\n");
    EXPECT_TRUE(failedAt.empty());
    EXPECT_EQ(ModuleHub::Task().count(), 0u);
}

TEST_F(IoTest, AMissingFileIsTriedThreeTimesTenFramesApartThenDeliveredEmpty) {
    const auto file = folder / "missing.txt";
    Read(file);
    RunUntilDelivered(file, 60);
    ASSERT_EQ(failedAt.size(), 3u);
    EXPECT_EQ(failedAt[0], 1);
    // With the first failure in frame 1, the second may come in frame 11 at the earliest and the
    // third in frame 21, well inside the limit of 60.
    EXPECT_GE(failedAt[1] - failedAt[0], 10);
    EXPECT_GE(failedAt[2] - failedAt[1], 10);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, "");
    EXPECT_GT(delivered[0].frame, failedAt[2]);
    // Thirty frames outlast the ten-frame gap, so a fourth attempt or a second delivery would show
    // up here.
    Frames(30);
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(LumbraApp::Timer().timerCount(), 0);
}

TEST_F(IoTest, ARetryFindsAFileThatAppearedAfterTheFirstFailure) {
    const auto file = folder / "late.txt";
    Read(file);
    // Runs the first attempt while the file is still absent; the limit of 40 below then leaves
    // room for the retry.
    Frames(1);
    WriteText(file, "here now");
    RunUntilDelivered(file, 40);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, "here now");
}

TEST_F(IoTest, PackagedAssetsAreReadThroughTheEngineAndFinish) {
    engine::testing::TempFolder assets;
    world->Get<engine::Resources>().SetRoot(assets.Path());
    WriteText(assets / "Config" / "table.json", R"({"rows": 3})");

    const auto inside = assets / "Config" / "table.json";
    Read(inside);
    RunUntilDelivered(inside, 5);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, R"({"rows": 3})");

    // A missing asset fails like any missing file, naming the path, instead of waiting forever.
    delivered.clear();
    const auto absent = assets / "Config" / "absent.json";
    Read(absent);
    RunUntilDelivered(absent, 60);
    // failedAt is not cleared between rounds, so three entries here also mean that the earlier
    // successful read logged no failure.
    EXPECT_EQ(failedAt.size(), 3u);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, "");

    // A path that climbs out of the assets folder is an ordinary file outside it.
    delivered.clear();
    WriteText(folder / "outside.txt", "plain file");
    // The text of this path begins with the assets root, yet ".." leads out of it, so a plain
    // prefix comparison would mistake it for an asset. It relies on both temporary folders having
    // the same parent.
    const auto climbing = assets.Path() / ".." / folder.Path().filename() / "outside.txt";
    Read(climbing);
    RunUntilDelivered(climbing, 5);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, "plain file");
}

TEST_F(IoTest, APathIsReadOnceAtATimeAndCanBeReadAgainOnceDelivered) {
    const auto file = folder / "once.txt";
    WriteText(file, "v1");
    Read(file);
    {
        engine::ScopedLogCapture capture;
        Read(file);
        EXPECT_TRUE(capture.Contains(file.string() + " 已经在加载"));
    }
    EXPECT_EQ(ModuleHub::Task().count(), 1u);
    RunUntilDelivered(file, 5);
    // Both requests had a callback that appends to delivered; a single entry shows that the
    // refused one was not called along with the first.
    ASSERT_EQ(delivered.size(), 1u);

    WriteText(file, "v2");
    delivered.clear();
    Read(file);
    RunUntilDelivered(file, 5);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, "v2");
}

TEST_F(IoTest, AResetWhileARetryWaitsDropsTheReadAndItsRetry) {
    const auto file = folder / "never.txt";
    Read(file);
    Frames(3);
    EXPECT_EQ(LumbraApp::Timer().timerCount(), 1) << "the retry is waiting";
    ModuleEntry::OnEvent(ModuleState::EnterGame);
    EXPECT_EQ(LumbraApp::Timer().timerCount(), 0);
    EXPECT_FALSE(IO().IsReading(file.string()));
    // The file exists from here on, so a retry that outlived the reset would succeed within the 40
    // frames and be noticed.
    WriteText(file, "too late");
    Frames(40);
    EXPECT_TRUE(delivered.empty());

    Read(file);
    RunUntilDelivered(file, 5);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, "too late");
}

TEST_F(IoTest, WritingIsNotOffered) {
    EXPECT_EQ(testing::ErrorOf([&] { IO().Write("name", "text"); }),
              "TT_IoManager.Write is not implemented.");
}

}  // namespace
}  // namespace Vrel
