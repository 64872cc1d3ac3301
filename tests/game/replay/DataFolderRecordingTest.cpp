/*
 * Runs whole headless game sessions in temporary data folders and checks the recordings they
 * leave: which files are kept, with what permissions, and what a problem report packs from them.
 * Small helpers play a session, list a folder and unpack the report's archive, so the tests
 * compare real bytes on disk. Two further tests skip the full game and drive the recorder and the
 * recorded clock directly, to reach the size limit and jumps of the wall clock. Sessions in one
 * folder depend on their order, because each new one moves its predecessor's recording aside.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TempFolder.h"
#include "engine/time/Clock.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/web/WebClient.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/replay/RecordedClock.h"
#include "game/replay/RecordingFolder.h"
#include "game/replay/SessionRecorder.h"
#include "game/replay/SessionRecording.h"
#include "game/services/GameServices.h"
#include "game/support/ReportFromSettings.h"

namespace lumbra::data_folder_recording_test {
namespace {

using engine::testing::TempFolder;

// Reads bytes unchanged, as recordings are compared exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Walks the archive header by header: a 512-byte block with the name at its start and the size in
// octal, then the content padded to whole blocks. An empty name marks the end. If a name occurred
// twice, the later member would win.
std::map<std::string, std::string> ReadTar(const std::filesystem::path& file) {
    const std::string tar = ReadAll(file);
    std::map<std::string, std::string> members;
    for (std::size_t at = 0; at + 512 <= tar.size();) {
        const std::string name(tar.c_str() + at);
        if (name.empty()) {
            break;
        }
        // Eleven octal digits at offset 124 of the header: "00000001750" is 1000 bytes.
        const std::size_t size = std::stoull(tar.substr(at + 124, 11), nullptr, 8);
        members[name] = tar.substr(at + 512, size);
        // Skips the header and the content rounded up to whole blocks. For 1000 bytes that is 512
        // + 2 * 512 = 1536; an empty member takes just its header.
        at += 512 + (size + 511) / 512 * 512;
    }
    return members;
}

// Masks off the file type, so the result compares directly with octal modes such as 0600.
unsigned Mode(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// `lumbra --headless --quit-after SECONDS` as a player runs it: no --record, no seed, in `data`.
int PlayPlainSession(const std::filesystem::path& data, int seconds,
                     const std::function<void(engine::World&)>& onFrame = {}) {
    // Each call gets a process context of its own that lives until the session is over, much as a
    // new start of the program would.
    engine::ProcessContext context;
    GameCommandLine line = ParseGameCommandLine({"--headless", "--quit-after", std::to_string(seconds)});
    EXPECT_TRUE(line.error.empty()) << line.error;
    // The folders are set after parsing, so the command line stays the plain one and only the
    // places it reads and writes are the test's.
    line.dataDir = data.string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    // GameData is a singleton in this one test process. Clearing it before and after keeps a
    // session from starting with the values of an earlier one, or leaving its own to the next
    // test.
    GameData::ResetInstance();
    const int code = RunGame(line, onFrame);
    GameData::ResetInstance();
    return code;
}

// Sorted, because a directory iterator gives its entries in no particular order.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFolderRecording, EachSessionRecordsAndKeepsOnlyThePreviousOne) {
    TempFolder folder;
    const RecordingFolder recordings(folder.Path());
    // The bytes of current.rec as the latest session left them. One round later last.rec must hold
    // exactly these.
    std::string before;
    for (int session = 1; session <= 3; ++session) {
        ASSERT_EQ(PlayPlainSession(folder.Path(), 2), 0);
        // Only the first session has no predecessor. The third still expects two files, which
        // shows that the oldest recording is dropped and not piled up.
        const std::vector<std::string> expected = session == 1
                                                      ? std::vector<std::string>{"current.rec"}
                                                      : std::vector<std::string>{"current.rec", "last.rec"};
        EXPECT_EQ(Names(folder / "recordings"), expected) << "after session " << session;
        const Recording current = ReadRecording(recordings.Current());
        ASSERT_TRUE(current.end.has_value()) << "session " << session << " ended cleanly";
        EXPECT_TRUE(current.header.seed.has_value()) << "a recorded session picks a seed for its replay";
        EXPECT_EQ(Mode(recordings.Current()), 0600u);
        if (session > 1) {
            EXPECT_EQ(ReadAll(recordings.Last()), before) << "session " << session << " kept the one before";
            EXPECT_EQ(Mode(recordings.Last()), 0600u);
        }
        before = ReadAll(recordings.Current());
    }
    EXPECT_EQ(Mode(folder / "recordings"), 0700u);
}

// The real screens, headless, in the second session of a data folder, neither started with
// --record: open the settings, press "Report a problem" and read the archive back.
TEST(DataFolderRecording, AProblemReportWithoutRecordHoldsThisSessionAndThePreviousOne) {
    TempFolder folder;
    const RecordingFolder recordings(folder.Path());
    ASSERT_EQ(PlayPlainSession(folder.Path(), 2), 0);
    // Has to be read now: the next session moves this file and starts a new current.rec.
    const std::string previous = ReadAll(recordings.Current());

    testing::ReportFromSettings report;
    // The 120 s are only an upper limit. The callback quits as soon as the report helper says it
    // is done.
    ASSERT_EQ(PlayPlainSession(folder.Path(), 120,
                               [&](engine::World& world) {
                                   if (report.Step(world)) {
                                       world.Quit();
                                   }
                               }),
              0);
    ASSERT_TRUE(report.Asked()) << "the report was never asked for";
    const std::string& shown = report.Shown();

    std::vector<std::filesystem::path> reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        if (entry.path().filename().string().rfind("problem-report-", 0) == 0) {
            reports.push_back(entry.path());
        }
    }
    ASSERT_EQ(reports.size(), 1u) << shown;
    EXPECT_NE(shown.find(reports[0].string()), std::string::npos) << shown;
    const std::map<std::string, std::string> members = ReadTar(reports[0]);
    ASSERT_EQ(members.count("session.rec"), 1u);
    ASSERT_EQ(members.count("previous-session.rec"), 1u);
    // Each count is 0 or 1, so the sum is 3 only when all three members are there.
    EXPECT_EQ(members.count("log.txt") + members.count("state.json") + members.count("settings.json"), 3u);

    EXPECT_EQ(members.at("previous-session.rec"), previous);
    // The session went on after the report: what the archive holds is how its file began.
    const std::string now = ReadAll(recordings.Current());
    EXPECT_EQ(now.compare(0, members.at("session.rec").size(), members.at("session.rec")), 0);
    for (const char* name : {"session.rec", "previous-session.rec"}) {
        const std::filesystem::path unpacked = folder / name;
        // ReadRecording takes a path, so the member is written out first. The stream is a
        // temporary that closes at the end of this statement, so the file is complete before it is
        // read.
        std::ofstream(unpacked, std::ios::binary) << members.at(name);
        const Recording recording = ReadRecording(unpacked);
        EXPECT_EQ(recording.header.version, RecordingHeader::kVersion) << name;
    }
    const Recording current = ReadRecording(folder / "session.rec");
    EXPECT_FALSE(current.end.has_value()) << "the session was still running";
    EXPECT_GE(current.frames.back().frame, 600) << "frames up to the click are in it";
    EXPECT_TRUE(ReadRecording(folder / "previous-session.rec").end.has_value());
}

// Whatever keeps the data folder's recording from starting, the session plays, says so once, and
// a problem report still comes out, without a recording of this session.
TEST(DataFolderRecording, ARecordingThatCannotStartLeavesTheGamePlaying) {
    // A way to spoil the data folder before the game starts. needsNonRoot marks the case that
    // relies on file permissions.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& data)> spoil;
        bool needsNonRoot;
    };
    const std::vector<Case> cases{
        {"the folder cannot be made",
         [](const std::filesystem::path& data) { std::ofstream(data / "recordings") << "in the way"; },
         false},
        {"the previous recording cannot be moved",
         [](const std::filesystem::path& data) {
             // A directory with something in it stands where last.rec should go, so current.rec
             // cannot be renamed onto it.
             std::filesystem::create_directories(data / "recordings" / "last.rec" / "full");
             std::ofstream(data / "recordings" / "current.rec") << "an older session";
         },
         false},
        {"the folder is read-only",
         [](const std::filesystem::path& data) {
             std::filesystem::create_directories(data / "recordings");
             std::filesystem::permissions(data / "recordings", std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::owner_exec);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) {
            continue;  // permissions do not stop root
        }
        TempFolder folder;
        // The folder must exist before spoil puts its obstacles inside.
        std::filesystem::create_directories(folder.Path());
        c.spoil(folder.Path());
        engine::ScopedLogCapture log;
        std::int64_t frames = 0;
        std::optional<std::filesystem::path> report;
        ASSERT_EQ(PlayPlainSession(folder.Path(), 3,
                                   [&](engine::World& world) {
                                       frames = world.GetClock().FrameCount();
                                       // Frame 120 is about two seconds into the three, with the
                                       // session well under way. The equality makes the request
                                       // happen once and not on each later frame.
                                       if (frames == 120) {
                                           report = world.Get<GameServices>().ReportProblem();
                                       }
                                   }),
                  0);
        EXPECT_GE(frames, 180) << "the session played its three seconds";
        // Counts the matching log lines over the whole session, so a warning repeated on later
        // frames would fail the test as surely as a missing one.
        int warnings = 0;
        for (const auto& line : log.Lines()) {
            if (line.text.find("not recorded") != std::string::npos) {
                EXPECT_EQ(line.level, engine::LogLevel::Warning) << line.text;
                EXPECT_NE(line.text.find("recordings"), std::string::npos) << "names where: " << line.text;
                ++warnings;
            }
        }
        EXPECT_EQ(warnings, 1);
        ASSERT_TRUE(report.has_value());
        const std::map<std::string, std::string> members = ReadTar(*report);
        EXPECT_EQ(members.count("session.rec"), 0u) << "no recording of this session to send";
        EXPECT_EQ(members.count("log.txt"), 1u);
        // Gives the owner full rights again, so that what the read-only case left behind can be
        // deleted.
        std::filesystem::permissions(folder / "recordings", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }
}

// Past its limit the recorder writes no more frames, ends the file with a line a reader takes for
// a cut, and says so once.
TEST(DataFolderRecording, ARecordingPastItsSizeLimitStopsAtAWholeFrame) {
    TempFolder folder;
    engine::KeyValueStore store(folder / "store.db");
    store.SetInt("spin", 3);
    engine::World world;
    SessionRecorder& recorder = world.Get<SessionRecorder>();
    constexpr std::uintmax_t kLimit = 4096;
    recorder.LimitSize(kLimit);
    RecordingHeader header;
    header.frameSeconds = engine::World::kDefaultFrameSeconds;
    recorder.Start(folder / "capped.rec", header, store,
                   engine::ProcessContext::Current().Get<engine::WebClient>());
    engine::ScopedLogCapture log;
    for (int frame = 0; frame < 400; ++frame) {
        // Focus flips on each frame, which gives the recorder a change to write every time and
        // brings the file to its limit well within the 400 frames.
        world.SetFocused(frame % 2 == 0);
        world.RunFrame(engine::World::kDefaultFrameSeconds);
    }
    EXPECT_FALSE(recorder.Recording());
    // Finishing after the cut must not add an end record, as the file would then read like a
    // session that closed normally.
    recorder.Finish();

    // The 200 bytes leave room for the closing line that tells of the cut, which may go past the
    // limit itself.
    EXPECT_LE(std::filesystem::file_size(folder / "capped.rec"), kLimit + 200);
    const Recording recording = ReadRecording(folder / "capped.rec");
    EXPECT_FALSE(recording.end.has_value()) << "no end written after the cut";
    ASSERT_FALSE(recording.frames.empty());
    EXPECT_LT(recording.frames.back().frame, 400);
    // Frames are numbered from 1, so with none missing the count equals the last number: a cut
    // after frame 57 leaves 57 frames.
    EXPECT_EQ(recording.frames.size(), static_cast<std::size_t>(recording.frames.back().frame))
        << "every frame up to the cut is there";
    EXPECT_NE(recording.cutNote.find("after frame " + std::to_string(recording.frames.back().frame)),
              std::string::npos)
        << recording.cutNote;
    EXPECT_NE(ReadAll(folder / "capped.rec").find("size limit of 4096 bytes"), std::string::npos);
    int warnings = 0;
    for (const auto& line : log.Lines()) {
        warnings += line.text.find("size limit") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);

    // A header past the limit is a recording that never starts, and then hears nothing.
    recorder.LimitSize(64);
    EXPECT_THROW(recorder.Start(folder / "tiny.rec", header, store,
                                engine::ProcessContext::Current().Get<engine::WebClient>()),
                 RecordingError);
    EXPECT_FALSE(recorder.Recording());
    // A frame and a Finish after the failed start must not reach the file. It was created but
    // stays at zero bytes.
    world.SetFocused(true);
    world.RunFrame(engine::World::kDefaultFrameSeconds);
    recorder.Finish();
    EXPECT_EQ(std::filesystem::file_size(folder / "tiny.rec"), 0u);
}

// The game's now in a recorded window: the frames' real seconds, in step with the wall until the
// two part by more than the drift allowed.
TEST(DataFolderRecording, ARecordedWindowsClockFollowsItsFramesUntilTheWallJumps) {
    engine::Clock clock;
    // Wall and game time start from different values on purpose: only how far the wall moves
    // matters. The lambda holds a reference, so later changes to the variable are seen by the
    // clock.
    std::int64_t wall = 1'000'000;
    RecordedClock now(clock, 5'000'000, [&wall] { return wall; });
    engine::ScopedLogCapture log;
    struct Step {
        double frameSeconds;
        std::int64_t wallMovesMs;
        std::int64_t expectedNowMs;
        bool warns;
    };
    // Through the third step the frames add up to 3,500 ms and the wall to 6,500, and that gap of
    // 3,000 is still accepted. In the fourth the wall gains eight hours, so now jumps to the
    // wall's total, 5,000,000 + 6,500 + 28,800,000. The fifth counts on from there by its frame's
    // 1,000 ms, and the last follows the wall back by an hour.
    const std::vector<Step> steps{
        {0.5, 500, 5'000'500, false},
        // A stall past the clock's cap still counts whole, where game time would lose it.
        {2.0, 2'000, 5'002'500, false},
        // The wall and the frames part a little (a late first frame): the frames decide.
        {1.0, 4'000, 5'003'500, false},
        // A suspended machine: the frames never saw the night, the wall did.
        {0.25, 8 * 3'600'000, 5'000'000 + 6'500 + 8 * 3'600'000, true},
        {1.0, 1'000, 5'000'000 + 7'500 + 8 * 3'600'000, false},
        // The system clock set back an hour.
        {0.0, -3'600'000, 5'000'000 + 7'500 + 7 * 3'600'000, true},
    };
    std::size_t warned = 0;
    for (const Step& step : steps) {
        // Both clocks move before now is read, so the reading sees the frame and the wall at the
        // same step.
        clock.BeginFrame(step.frameSeconds);
        wall += step.wallMovesMs;
        EXPECT_EQ(now.NowMs(), step.expectedNowMs) << "at frame " << clock.FrameCount();
        // Taken after NowMs, because that call is what logs the jump. Subtracting the lines
        // already seen leaves those of this step alone.
        const std::size_t lines = log.Lines().size();
        EXPECT_EQ(lines - warned, step.warns ? 1u : 0u) << "at frame " << clock.FrameCount();
        warned = lines;
    }
    // The jump in the fourth step is the first to be reported, and the warning names its frame.
    EXPECT_TRUE(log.Contains("at frame 4"));
}

}  // namespace
}  // namespace lumbra::data_folder_recording_test
