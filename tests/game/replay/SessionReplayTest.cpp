/*
 * Records real runs of the game, replays the files and compares how each run went: final state,
 * events, frame count and canvas sizes. RecordedSession plays against a service inside the test
 * process, which ends with the recording call, so Replay can take its replies from the file alone.
 * Other tests edit or cut the recorded lines first and expect a located difference, a shorter
 * replay or a refusal. Two window backends that draw nothing stand in for the screen. Recording
 * and replay share the process-wide game data, so both reset it before and after they run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/crypto/Base64.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/PointerInput.h"
#include "engine/window/WindowBackend.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/replay/SessionRecording.h"
#include "server/ReferenceService.h"

namespace lumbra {
namespace {

using engine::testing::TempFolder;

// Read in binary, so that the bytes are the ones on disk.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The final newline gives no empty last line, and a last line without a newline is still returned.
// WriteLines puts the newlines back, so a file of whole lines survives the round trip.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : lines) {
        out << line << "\n";
    }
}

// Keeps the log lines that start with the mark, whole and in the order they were logged, so that
// comparing two lists compares the order of events too.
std::vector<std::string> EventNames(const engine::ScopedLogCapture& capture) {
    std::vector<std::string> names;
    const std::string mark = "Event \"";
    for (const auto& line : capture.Lines()) {
        if (line.text.rfind(mark, 0) == 0) {
            names.push_back(line.text);
        }
    }
    return names;
}

// An autoplayed session of a few virtual minutes against the reference service in this process,
// recorded, in a process context of its own as a program run would have.
struct RecordedSession {
    // Must be declared before the file path, which is initialised from it.
    TempFolder folder;
    std::filesystem::path file = folder / "session.rec";
    std::vector<std::string> events;
    GameSettings settings;

    // Without a seed, as a player runs it: the recording picks one.
    void Record(int seconds, std::optional<int> seed = 7) {
        // Declared first and so destroyed last, after the service and the log capture below.
        engine::ProcessContext context;
        std::vector<std::string> args{"--headless", "--autoplay", "--quit-after", std::to_string(seconds),
                                      "--record",   file.string()};
        if (seed) {
            args.insert(args.end(), {"--seed", std::to_string(*seed)});
        }
        GameCommandLine line = ParseGameCommandLine(args);
        // A failed ASSERT leaves this function but not the test that called it; the test then goes
        // on and fails on its own checks.
        ASSERT_TRUE(line.error.empty()) << line.error;
        line.dataDir = (folder / "data").string();
        line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
        GameLaunch launch = ResolveGameLaunch(line);
        // The service gets the same application id, key and signing prefix as the game, since the
        // two must agree on them to talk to each other.
        server::ServiceSettings service;
        service.appId = launch.settings.appId;
        service.appKey = launch.settings.appKey;
        service.signingPrefix = launch.settings.signingPrefix;
        service.configPath = launch.paths.AssetFile("Config/Trovana.json").string();
        service.databasePath = (launch.paths.DataDir() / "reference-service.db").string();
        server::ReferenceService reference(service);
        reference.Start();
        // The address is taken once the service has started and has to be in the settings before
        // the game runs.
        launch.settings.serviceUrl = reference.BaseUrl();
        // Kept for the test that searches the recording for these values.
        settings = launch.settings;
        // Opened after the service has started, so the captured lines begin just before the game
        // run. Replay captures at the same level, which makes the two event lists comparable.
        engine::ScopedLogCapture capture;
        engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
        GameData::ResetInstance();
        ASSERT_EQ(RunGame(line, launch, nullptr), 0);
        // Has to be read while the capture is still alive.
        events = EventNames(capture);
        GameData::ResetInstance();
    }
};

// Replays with the service gone: every reply must come from the recording.
struct Replayed {
    ReplayOutcome outcome;
    std::vector<std::string> events;
};

// Plays the file in a fresh process context. No seed is passed: a replay has to get it from the
// recording. Extra flags, a window backend and a callback are optional; without them the replay
// runs headless.
Replayed Replay(const std::filesystem::path& file, const std::vector<std::string>& flags = {},
                engine::WindowBackend* windows = nullptr,
                const std::function<void(engine::World&)>& onFrame = {}) {
    engine::ProcessContext context;
    std::vector<std::string> args{"--replay", file.string()};
    args.insert(args.end(), flags.begin(), flags.end());
    GameCommandLine line = ParseGameCommandLine(args);
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(line.error.empty()) << line.error;
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    engine::ScopedLogCapture capture;
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    // Also needed after a replay that threw, which skips the reset at the end of this function.
    GameData::ResetInstance();
    Replayed replayed;
    replayed.outcome = ReplayGame(line, windows, onFrame);
    replayed.events = EventNames(capture);
    GameData::ResetInstance();
    return replayed;
}

// Recorded without a seed, so the replay matches only if the one picked for the session reached
// the file. The checks on replies and spins come first: a session in which nothing happened would
// match just as well.
TEST(SessionReplay, AnAutoplayedSessionReplaysHeadlessToTheSameStateAndEvents) {
    RecordedSession session;
    session.Record(180, std::nullopt);
    const Recording recording = ReadRecording(session.file);
    // The end is present when the session was closed properly; its frame number is what the replay
    // has to reach.
    ASSERT_TRUE(recording.end.has_value());
    std::size_t replies = 0;
    for (const RecordedFrame& frame : recording.frames) {
        replies += frame.replies.size();
    }
    ASSERT_GT(replies, 3u) << "the session talked to the service";
    ASSERT_GT(std::count(session.events.begin(), session.events.end(), "Event \"spin\""), 5);

    const Replayed replayed = Replay(session.file);
    EXPECT_TRUE(replayed.outcome.Matches()) << replayed.outcome.summary;
    EXPECT_EQ(replayed.outcome.framesPlayed, recording.end->frame);
    EXPECT_EQ(replayed.events, session.events);
}

// Changes one number in a recorded reply and expects the replay to notice. The replay of the
// untouched file at the end shows that the difference comes from that edit.
TEST(SessionReplay, AChangedReplyIsFoundAtTheFirstFrameWhoseStateDiffers) {
    RecordedSession session;
    session.Record(60);
    std::vector<std::string> lines = Lines(ReadAll(session.file));
    // The configuration reply: a new player's spins come from its tables.
    std::int64_t tamperedFrame = -1;
    // By reference, because a changed line is written back in place.
    for (std::string& text : lines) {
        nlohmann::json line = nlohmann::json::parse(text);
        if (!line.contains("web")) {
            continue;
        }
        for (auto& reply : line["web"]) {
            if (reply["url"].get<std::string>().find("application/config") == std::string::npos) {
                continue;
            }
            std::string body =
                engine::ToString(engine::Base64Decode(reply["body"].get<std::string>()).bytes());
            // If the configuration no longer holds this text the edit would do nothing, so the
            // test stops and prints the start of the body.
            const auto at = body.find("startSlot,20");
            ASSERT_NE(at, std::string::npos) << body.substr(0, 300);
            // Both texts are 12 characters long, so the rest of the body keeps its place.
            body.replace(at, 12, "startSlot,35");
            reply["body"] = engine::Base64Encode(body);
            tamperedFrame = line["f"].get<std::int64_t>();
        }
        // Writing the line out again may change its layout but not its values.
        text = line.dump();
    }
    ASSERT_GT(tamperedFrame, 0) << "the session fetched its configuration";
    const std::filesystem::path tampered = session.folder / "tampered.rec";
    WriteLines(tampered, lines);

    const Replayed replayed = Replay(tampered);
    EXPECT_FALSE(replayed.outcome.Matches());
    ASSERT_TRUE(replayed.outcome.firstDifference.has_value()) << replayed.outcome.summary;
    // State is compared at multiples of 60, so a reply at frame 130 can show up in the check after
    // frame 180 at the earliest.
    EXPECT_GE(*replayed.outcome.firstDifference, tamperedFrame) << "nothing differs before the reply";
    EXPECT_EQ(*replayed.outcome.firstDifference % 60, 0) << "a frame the state is checked at";
    EXPECT_FALSE(replayed.outcome.finalStateMatches);
    EXPECT_NE(replayed.outcome.summary.find("first differs in the check after frame " +
                                            std::to_string(*replayed.outcome.firstDifference)),
              std::string::npos)
        << replayed.outcome.summary;

    // The untouched recording is the control: the difference is the reply's.
    EXPECT_TRUE(Replay(session.file).outcome.Matches());
}

// A recording without its end must still be usable up to the last whole line, with a note that
// says where it stops.
TEST(SessionReplay, ARecordingCutMidFrameReplaysToItsLastCompleteFrame) {
    RecordedSession session;
    session.Record(60);
    const std::string text = ReadAll(session.file);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GT(lines.size(), 20u);
    // As a crash leaves it: whole lines up to some frame, then half of the next.
    const std::size_t keep = lines.size() / 2;
    std::string cut;
    for (std::size_t i = 0; i < keep; ++i) {
        cut += lines[i] + "\n";
    }
    // With 100 lines, the first 50 are kept whole and the 51st is halved. No newline follows it,
    // which is what sets an unfinished last line apart from a broken one in the middle of the
    // file.
    cut += lines[keep].substr(0, lines[keep].size() / 2);
    const std::filesystem::path cutFile = session.folder / "cut.rec";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(cutFile, std::ios::binary) << cut;
    // The last whole line has to be a frame; at() throws if it has no number.
    const std::int64_t lastFrame = nlohmann::json::parse(lines[keep - 1]).at("f").get<std::int64_t>();

    const Recording recording = ReadRecording(cutFile);
    EXPECT_FALSE(recording.end.has_value());
    EXPECT_EQ(recording.frames.back().frame, lastFrame);
    EXPECT_NE(recording.cutNote.find("cut short after frame " + std::to_string(lastFrame)), std::string::npos)
        << recording.cutNote;

    const Replayed replayed = Replay(cutFile);
    EXPECT_EQ(replayed.outcome.framesPlayed, lastFrame);
    // A cut recording has no end to compare with, so the test asks only that no earlier check
    // differed.
    EXPECT_FALSE(replayed.outcome.firstDifference.has_value()) << replayed.outcome.summary;
}

// Gathers the raw text and all the Base64 contents in one string, then searches that for the
// secrets.
TEST(SessionReplay, TheRecordingHoldsNoSecret) {
    RecordedSession session;
    session.Record(60);
    const std::string text = ReadAll(session.file);
    std::string decoded = text;
    // Bodies and stored values are Base64: look inside them too.
    for (const std::string& line : Lines(text)) {
        const nlohmann::json json = nlohmann::json::parse(line);
        // A line without replies yields an empty array, so header and frame lines can share this
        // loop.
        for (const auto& reply : json.value("web", nlohmann::json::array())) {
            decoded += engine::ToString(engine::Base64Decode(reply["body"].get<std::string>()).bytes());
        }
        for (const char* entries : {"player", "state"}) {
            for (const auto& entry : json.value(entries, nlohmann::json::array())) {
                // An entry is an array of key, kind and value; for kind "s" the value is Base64.
                if (entry[1] == "s") {
                    decoded += engine::ToString(engine::Base64Decode(entry[2].get<std::string>()).bytes());
                }
            }
        }
    }
    for (const std::string& secret :
         {session.settings.appKey, session.settings.saverKey, session.settings.signingPrefix}) {
        // An empty secret would be found in any text and a very short one could turn up by chance,
        // so the length is checked before the search means anything.
        ASSERT_GE(secret.size(), 6u);
        EXPECT_EQ(decoded.find(secret), std::string::npos) << "a secret in the recording";
    }
    // Shows that the settings are in the searched text at all; otherwise the checks above could
    // pass on a recording that left them out.
    EXPECT_NE(decoded.find(session.settings.appId), std::string::npos) << "the non-secret settings are kept";
}

// A window backend that draws nothing. Its window fits the canvas to a 600 x 800 screen as a
// real one would, is turned to 800 x 600 halfway through its two seconds of frames and clicked
// once, and notes the world's canvas after every frame.
class TurnedWindows : public engine::WindowBackend {
  public:
    // Drives the world as a window loop would. What it notes goes to the backend, which the test
    // still holds after the window is gone.
    class Window : public engine::AppWindow {
      public:
        Window(engine::World& world, TurnedWindows& owner) : mWorld(world), mOwner(owner) {}
        int Run(const engine::WindowRunOptions&) override {
            // Normally 120 frames, fewer if the game asks to quit; the test checks the count.
            for (int i = 0; i < 120 && !mWorld.QuitRequested(); ++i) {
                if (i == 60) {
                    // Set before the frame is run, so the new size belongs to that frame's inputs
                    // and its canvas is already the turned one.
                    mWorld.Get<engine::CanvasScaler>().SetScreen({800, 600});
                } else if (i == 80) {
                    // Press and release fall in consecutive frames, so the recording has to put
                    // each in its own frame.
                    mWorld.Get<engine::PointerInput>().PointerDown({100, 50});
                } else if (i == 81) {
                    mWorld.Get<engine::PointerInput>().PointerUp({100, 50});
                }
                mWorld.RunFrame(1.0 / 60);
                mOwner.canvases.push_back(mWorld.CanvasSize());
            }
            mWorld.Quit();
            return 0;
        }

      private:
        engine::World& mWorld;
        TurnedWindows& mOwner;
    };

    std::unique_ptr<engine::AppWindow> Open(engine::World& world, const engine::WindowOptions&) override {
        // The first size is set before the first frame runs; the test expects it in the header of
        // the recording, not among a frame's inputs.
        world.Get<engine::CanvasScaler>().SetScreen({600, 800});
        return std::make_unique<Window>(world, *this);
    }
    std::unique_ptr<engine::WorldViewer> OpenViewer(engine::World&, const engine::WindowOptions&,
                                                    engine::Vec2) override {
        ADD_FAILURE() << "a recorded run opens no viewer";
        return nullptr;
    }

    std::vector<engine::Vec2> canvases;
};

// Pointer positions are canvas units: a replay must lay the game out on the canvas the session
// had, from its first frame and through every change of the window's size.
TEST(SessionReplay, TheScreenTheCanvasWasFittedToIsRecordedAndReplayed) {
    TempFolder folder;
    const std::filesystem::path file = folder / "turned.rec";
    TurnedWindows windows;
    {
        // The block ends this context before Replay opens its own.
        engine::ProcessContext context;
        GameCommandLine line = ParseGameCommandLine({"--record", file.string(), "--seed", "3"});
        ASSERT_TRUE(line.error.empty()) << line.error;
        line.dataDir = (folder / "data").string();
        line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
        GameData::ResetInstance();
        ASSERT_EQ(RunGame(line, ResolveGameLaunch(line), &windows), 0);
        GameData::ResetInstance();
    }
    // Also guards the calls to front() and back() below, which need a list that is not empty.
    ASSERT_EQ(windows.canvases.size(), 120u);
    // This and the next check make the comparison at the end worth something: a replay that
    // ignored the screen would use one fixed canvas throughout.
    ASSERT_NE(windows.canvases.front(), engine::World::kReferenceCanvas) << "a canvas of the window's own";
    ASSERT_NE(windows.canvases.back(), windows.canvases.front()) << "turning the window changed the canvas";

    const Recording recording = ReadRecording(file);
    EXPECT_EQ(recording.header.screen, (engine::Vec2{600, 800}));
    bool turned = false;
    for (const RecordedFrame& frame : recording.frames) {
        for (const engine::InputRecord& input : frame.inputs) {
            turned = turned ||
                     (input.kind == engine::InputKind::Screen && input.position == engine::Vec2{800, 600});
        }
    }
    EXPECT_TRUE(turned) << "the new size is an input of the frame after it";

    std::vector<engine::Vec2> canvases;
    // No backend is given, so the sizes can come from the recording alone. The callback notes the
    // canvas once a frame, as the window did.
    const Replayed replayed =
        Replay(file, {}, nullptr, [&](engine::World& world) { canvases.push_back(world.CanvasSize()); });
    EXPECT_TRUE(replayed.outcome.Matches()) << replayed.outcome.summary;
    // Compares the whole lists, so a resize applied one frame early or late fails too.
    EXPECT_EQ(canvases, windows.canvases);
}

// A viewer that draws nothing: it counts the frames shown and is closed after `closeAfter`.
class CountingViewers : public engine::WindowBackend {
  public:
    // Holds only a reference to its backend, so the counts can be read after the replay has
    // destroyed it.
    class Viewer : public engine::WorldViewer {
      public:
        explicit Viewer(CountingViewers& owner) : mOwner(owner) {}
        // False means the viewer was closed. With closeAfter at 100 it turns false once 100 frames
        // have been shown, so the replay ends after exactly 100.
        bool HandleEvents() override { return mOwner.shown < mOwner.closeAfter; }
        void Show() override { ++mOwner.shown; }

      private:
        CountingViewers& mOwner;
    };

    std::unique_ptr<engine::AppWindow> Open(engine::World&, const engine::WindowOptions&) override {
        ADD_FAILURE() << "a replay opens no game window";
        return nullptr;
    }
    std::unique_ptr<engine::WorldViewer> OpenViewer(engine::World& world,
                                                    const engine::WindowOptions& options,
                                                    engine::Vec2 screen) override {
        title = options.title;
        openedScreen = screen;
        // Looks for the scene at the moment the viewer opens, when it should not exist yet.
        sceneAtOpen = world.Find("Game") != nullptr;
        return std::make_unique<Viewer>(*this);
    }

    // Far more than the 1200 or so frames of a 20-second session, so by default the viewer stays
    // open to the end.
    std::int64_t closeAfter = 1'000'000;
    std::int64_t shown = 0;
    std::string title;
    std::optional<engine::Vec2> openedScreen;
    // Starts as true so that the check for false can pass only if a viewer was really opened.
    bool sceneAtOpen = true;
};

// Replays one session three times: shown to the end, closed after 100 frames, and asked for a
// window with no backend to open it.
TEST(SessionReplay, AReplayInAWindowShowsEveryFrameAndClosingItEndsTheReplayUnjudged) {
    RecordedSession session;
    session.Record(20);
    const Recording recording = ReadRecording(session.file);
    ASSERT_TRUE(recording.end.has_value());

    CountingViewers shown;
    // At this speed 20 recorded seconds ask for about 20 milliseconds of waiting.
    const Replayed whole = Replay(session.file, {"--window", "--speed", "1000"}, &shown);
    EXPECT_TRUE(whole.outcome.Matches()) << whole.outcome.summary;
    EXPECT_EQ(whole.outcome.framesPlayed, recording.end->frame);
    EXPECT_EQ(shown.shown, whole.outcome.framesPlayed) << "every frame shown";
    EXPECT_EQ(shown.openedScreen, recording.header.screen);
    EXPECT_EQ(shown.title, "Lumbra replay");
    EXPECT_FALSE(shown.sceneAtOpen) << "the canvas is set before the scene lays itself out";

    CountingViewers closed;
    closed.closeAfter = 100;
    const Replayed early = Replay(session.file, {"--window", "--speed", "1000"}, &closed);
    EXPECT_TRUE(early.outcome.closedEarly);
    EXPECT_EQ(early.outcome.framesPlayed, 100);
    EXPECT_FALSE(early.outcome.Matches()) << "not judged a match";
    // A third result beside match and difference: the rest of the recording was not played, so
    // neither can be claimed.
    EXPECT_FALSE(early.outcome.Differs()) << "nor a difference: " << early.outcome.summary;
    EXPECT_NE(early.outcome.summary.find("replayed 100 frames of " + std::to_string(recording.end->frame) +
                                         "; the replay window was closed before the end"),
              std::string::npos)
        << early.outcome.summary;

    try {
        Replay(session.file, {"--window"});
        ADD_FAILURE() << "a windowed replay without a backend must refuse";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("--window"), std::string::npos) << error.what();
    }
}

// One file that must be refused, with a part of the message that the refusal has to contain.
struct BadRecording {
    const char* what;
    std::vector<std::string> lines;
    // Leaves off the last newline, as if writing had stopped in the middle of that line.
    bool cutLast;
    const char* message;
};

// Starts from a good recording and spoils one thing in each case, so the refusal can only come
// from that. The message must name the file and, for a bad frame, its line and frame.
TEST(SessionReplay, RecordingsOfAnotherVersionOrWithABadFieldAreRefusedNamingWhere) {
    RecordedSession session;
    session.Record(20);
    std::vector<std::string> good = Lines(ReadAll(session.file));
    ASSERT_GE(good.size(), 4u);
    // Works on a copy, so the good lines stay unchanged for the next case.
    auto withHeader = [&](const std::string& key, const nlohmann::json& value) {
        nlohmann::json header = nlohmann::json::parse(good[0]);
        header[key] = value;
        std::vector<std::string> lines = good;
        lines[0] = header.dump();
        return lines;
    };
    std::vector<std::string> badInput = good;
    badInput.insert(badInput.begin() + 1, R"({"f":1,"in":[["tap",1,2]]})");
    std::vector<std::string> badDt = good;
    badDt.insert(badDt.begin() + 1, R"({"f":1,"dt":"soon"})");
    std::vector<std::string> badScreen = good;
    badScreen.insert(badScreen.begin() + 1, R"({"f":1,"in":[["screen",-450,800]]})");
    std::vector<std::string> notJson = good;
    // This line cannot be parsed, so its own frame number is unknown and the message names the
    // frame before it: 0, as none has been read.
    notJson.insert(notJson.begin() + 1, "{\"f\":1,");
    const std::vector<BadRecording> cases{
        {"the first version", withHeader("version", 1), false,
         "version 1 is not supported; this build reads version 3"},
        {"the version before", withHeader("version", 2), false,
         "version 2 is not supported; this build reads version 3"},
        {"a newer version", withHeader("version", 4), false, "version 4 is not supported"},
        {"no screen", withHeader("screen", nullptr), false, "line 1: \"screen\" is not [width, height]"},
        {"an empty screen", withHeader("screen", {0, 800}), false, "\"screen\" is not [width, height]"},
        {"a screen of one number", withHeader("screen", {450}), false, "\"screen\" is not [width, height]"},
        {"a screen resized to nothing", badScreen, false, "line 2 (frame 1): input 0 (screen) is not a size"},
        {"another format", withHeader("format", "other"), false, "not a recording"},
        {"a header cut short", {good[0].substr(0, 40)}, true, "the header is cut short"},
        {"an unknown input", badInput, false, "line 2 (frame 1): input 0 has an unknown kind \"tap\""},
        {"a bad frame time", badDt, false, "line 2 (frame 1): \"dt\" has the wrong type"},
        {"a broken line mid-file", notJson, false, "line 2 (after frame 0): not a JSON object"},
    };
    for (const BadRecording& bad : cases) {
        const std::filesystem::path file = session.folder / "bad.rec";
        std::string text;
        for (const std::string& line : bad.lines) {
            text += line + "\n";
        }
        if (bad.cutLast) {
            text.pop_back();
        }
        // The cases share one file name, so the previous contents must be cut off first.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        try {
            // Returning at all is a failure, and an exception of another type is not caught here
            // and fails the test as well.
            ReadRecording(file);
            ADD_FAILURE() << bad.what << " was read";
        } catch (const RecordingError& error) {
            EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos)
                << bad.what << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace lumbra
