#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/InputObserver.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/sdl/SdlWindowBackend.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/replay/SessionRecording.h"
#include "game/windowed/Screenshots.h"

extern char** environ;

namespace lumbra {
namespace {

using engine::testing::TempFolder;
using testing::WindowedRunRequested;
using Clock = std::chrono::steady_clock;

// Generous: the sanitizer build on a loaded machine is slow, and nothing here is timed.
constexpr auto kPatience = std::chrono::seconds(90);

// The lumbra program with its standard output and error in files and, when asked, the write end
// of a pipe as descriptor 3 (for --ready-fd 3).
struct Program {
    pid_t pid = -1;
    int ready = -1;

    Program(const std::vector<std::string>& flags, const std::filesystem::path& out,
            const std::filesystem::path& errors) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<std::string> args{std::string(LUMBRA_BINARY_DIR) + "/src/app/lumbra"};
        args.insert(args.end(), flags.begin(), flags.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        ready = ends[0];
    }
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (ready >= 0) {
            ::close(ready);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // True once the program has written "ready" (its first frame is on screen).
    bool Ready() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kPatience);
        pollfd entry{ready, POLLIN, 0};
        char line[6] = {};
        return ::poll(&entry, 1, static_cast<int>(left.count())) > 0 && ::read(ready, line, 5) == 5 &&
               std::string(line) == "ready";
    }
    // The exit status once it has ended (-1 if it ended by a signal or did not end in time).
    int Wait() {
        const auto deadline = Clock::now() + kPatience;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                return -1;
            }
            ::usleep(10'000);
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Ten seconds of an autoplayed session against the in-process reference service, recorded
// headless by the program itself.
std::filesystem::path RecordSession(const TempFolder& folder) {
    const std::filesystem::path file = folder / "session.rec";
    Program record({"--headless", "--autoplay", "--quit-after", "10", "--seed", "5", "--record",
                    file.string(), "--data-dir", (folder / "data").string()},
                   folder / "record.out", folder / "record.err");
    EXPECT_EQ(record.Wait(), 0) << engine::ReadFile(folder / "record.err");
    return file;
}

// Every input that reaches the world, whoever sent it.
struct InputSpy : engine::InputObserver {
    std::vector<engine::InputKind> kinds;
    void OnInput(const engine::InputRecord& input) override { kinds.push_back(input.kind); }
};

SDL_Window* ReplayWindow() {
    for (Uint32 id = 1; id < 16; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id); window != nullptr) {
            return window;
        }
    }
    return nullptr;
}

// How many different colours the window shows now in columns [left, right) (all of it by
// default).
std::size_t ColoursShown(SDL_Window& window, int left = 0, int right = 1 << 20) {
    SDL_Renderer* renderer = SDL_GetRenderer(&window);
    int width = 0;
    int height = 0;
    if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
        return 0;
    }
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0) {
        return 0;
    }
    std::set<Uint32> colours;
    for (int y = 0; y < height; ++y) {
        for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
            colours.insert(pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)]);
        }
    }
    return colours.size();
}

void Push(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

ReplayOutcome ReplayInWindow(const std::filesystem::path& file,
                             const std::function<void(engine::World&)>& onFrame) {
    engine::ProcessContext context;
    GameCommandLine line = ParseGameCommandLine(
        {"--replay", file.string(), "--window", "--speed", "1000", "--software", "--size", "300x400"});
    EXPECT_TRUE(line.error.empty()) << line.error;
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    GameData::ResetInstance();
    engine::SdlWindowBackend windows;
    const ReplayOutcome outcome = ReplayGame(line, &windows, onFrame);
    GameData::ResetInstance();
    return outcome;
}

// The replay is drawn in a real window, but what the window itself receives (clicks, focus, a
// new size) changes nothing in the game: it runs the recorded session to the recorded state.
TEST(ReplayWindowed, AReplayIsDrawnAndTheWindowsOwnInputDoesNotReachTheGame) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    TempFolder folder;
    const std::filesystem::path file = RecordSession(folder);
    const Recording recording = ReadRecording(file);
    ASSERT_TRUE(recording.end.has_value());

    InputSpy spy;
    std::optional<engine::Vec2> canvasBefore;
    std::optional<engine::Vec2> canvasAfter;
    std::size_t coloursBefore = 0;
    std::size_t coloursAfter = 0;
    std::size_t coloursAtTheSides = 0;
    int windowWidth = 0;
    std::int64_t frames = 0;
    const ReplayOutcome outcome = ReplayInWindow(file, [&](engine::World& world) {
        ++frames;
        SDL_Window* window = ReplayWindow();
        ASSERT_NE(window, nullptr);
        if (frames == 1) {
            world.SetInputObserver(&spy);
        } else if (frames == 200) {
            canvasBefore = world.CanvasSize();
            coloursBefore = ColoursShown(*window);
            // Over the Spin button's half of the screen, and the window losing focus.
            Push(SDL_MOUSEBUTTONDOWN, 150, 300);
            Push(SDL_MOUSEBUTTONUP, 150, 300);
            SDL_Event blur{};
            blur.type = SDL_WINDOWEVENT;
            blur.window.windowID = SDL_GetWindowID(window);
            blur.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&blur);
            SDL_SetWindowSize(window, 500, 300);
        } else if (frames == 400) {
            canvasAfter = world.CanvasSize();
            // The portrait canvas fitted into 500 x 300 is about 169 pixels wide, centred.
            coloursAfter = ColoursShown(*window, 170, 330);
            coloursAtTheSides = ColoursShown(*window, 0, 160) + ColoursShown(*window, 340, 500);
            SDL_GetWindowSize(window, &windowWidth, nullptr);
        }
    });
    EXPECT_TRUE(outcome.Matches()) << outcome.summary;
    EXPECT_EQ(outcome.framesPlayed, recording.end->frame);
    EXPECT_GT(coloursBefore, 20u) << "the game is drawn, not only its backdrop";
    EXPECT_GT(coloursAfter, 20u) << "and still drawn in the resized window";
    EXPECT_EQ(coloursAtTheSides, 2u) << "the whole canvas fits, the bands beside it are the backdrop";
    EXPECT_EQ(windowWidth, 500) << "the window was resized";
    EXPECT_EQ(canvasAfter, canvasBefore) << "the game's canvas stayed the recorded one";
    // Only the recorded inputs reached the world: this session's end, its quit.
    EXPECT_EQ(spy.kinds, std::vector<engine::InputKind>{engine::InputKind::Quit});
}

// Closing the window ends the replay there; the program says so and exits 4. A replay left to
// its end exits 0 with the match said.
TEST(ReplayWindowed, TheProgramReplaysInAWindowAndClosingTheWindowEndsItWithExitCode4) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    TempFolder folder;
    const std::filesystem::path file = RecordSession(folder);

    Program whole({"--replay", file.string(), "--window", "--speed", "1000", "--software"},
                  folder / "whole.out", folder / "whole.err");
    EXPECT_EQ(whole.Wait(), 0) << engine::ReadFile(folder / "whole.err");
    EXPECT_NE(engine::ReadFile(folder / "whole.out").find("the final player state matches the recorded one"),
              std::string::npos)
        << engine::ReadFile(folder / "whole.out");

    // At a tenth of the pace the replay is still running when the window is closed (SDL turns
    // the signal into the window's quit, as a click on its close button).
    Program closed({"--replay", file.string(), "--window", "--speed", "0.1", "--software", "--ready-fd", "3"},
                   folder / "closed.out", folder / "closed.err");
    ASSERT_TRUE(closed.Ready()) << engine::ReadFile(folder / "closed.err");
    ::kill(closed.pid, SIGTERM);
    EXPECT_EQ(closed.Wait(), 4) << engine::ReadFile(folder / "closed.err");
    EXPECT_NE(engine::ReadFile(folder / "closed.out").find("the replay window was closed before the end"),
              std::string::npos)
        << engine::ReadFile(folder / "closed.out");
}

}  // namespace
}  // namespace lumbra
