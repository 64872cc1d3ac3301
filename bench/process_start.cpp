#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ProcessContext.h"

// The whole lumbra program, run from outside as a player starts it: from the launch to the first
// frame on screen (the program says "ready" on the descriptor --ready-fd names), and from the quit
// signal to the end of the process, with its resident memory in between. The data folder is a
// fresh one whose first launch, which creates the settings and the databases, is not timed.
// The windowed cases use the display in DISPLAY, else an Xvfb of their own, else they are skipped.

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReadyFd = 3;
constexpr auto kPatience = std::chrono::seconds(20);

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Waits until `fd` has something to read (or has closed) or the deadline passes; false on time-out.
bool WaitReadable(int fd, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// Reads one line ending in '\n'; empty when the writer closed first or time ran out.
std::string ReadLine(int fd, Clock::time_point deadline) {
    std::string line;
    char c = 0;
    while (WaitReadable(fd, deadline) && ::read(fd, &c, 1) == 1) {
        if (c == '\n') {
            return line;
        }
        line.push_back(c);
    }
    return {};
}

struct Spawned {
    pid_t pid = -1;
    int readFd = -1;
};

// Starts `args` with stdout and stderr thrown away and, when `withPipe`, a pipe's write end as
// descriptor kReadyFd.
std::optional<Spawned> Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                             bool withPipe) {
    int ends[2] = {-1, -1};
    if (withPipe && ::pipe2(ends, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (withPipe) {
        posix_spawn_file_actions_adddup2(&actions, ends[1], kReadyFd);
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> envText(extraEnv);
    for (char** e = environ; *e != nullptr; ++e) {
        envText.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& entry : envText) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    Spawned child;
    const int failed = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (withPipe) {
        ::close(ends[1]);
    }
    if (failed != 0) {
        if (withPipe) {
            ::close(ends[0]);
        }
        return std::nullopt;
    }
    child.readFd = ends[0];
    return child;
}

// Waits for the child to end, up to the deadline; false when it did not.
bool WaitExit(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return true;
        }
        if (done < 0 || Clock::now() >= deadline) {
            return false;
        }
        ::usleep(200);
    }
}

void Kill(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// "VmRSS" or "VmHWM" of a running process, in MB.
double StatusMegabytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) {
            return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
        }
    }
    return 0;
}

// A display for the windowed cases: the one in DISPLAY, else an Xvfb started for this program
// (stopped when it ends), else none.
class Display {
  public:
    Display() {
        if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
            mName = display;
            return;
        }
        // -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
        const auto xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(kReadyFd), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp"},
                                {}, true);
        if (!xvfb) {
            return;
        }
        mServer = xvfb->pid;
        const std::string number = ReadLine(xvfb->readFd, Clock::now() + kPatience);
        ::close(xvfb->readFd);
        if (number.empty()) {
            Kill(mServer);
            mServer = -1;
            return;
        }
        mName = ":" + number;
    }
    ~Display() {
        if (mServer > 0) {
            ::kill(mServer, SIGTERM);
            ::waitpid(mServer, nullptr, 0);
        }
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    const std::string& Name() const { return mName; }

  private:
    std::string mName;
    pid_t mServer = -1;
};

class DataFolder {
  public:
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumbra-start-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            mPath = pattern;
        }
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!mPath.empty()) {
            std::filesystem::remove_all(mPath, ignored);
        }
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::filesystem::path& Path() const { return mPath; }

  private:
    std::filesystem::path mPath;
};

struct Launch {
    std::vector<std::string> args;
    std::vector<std::string> env;
};

struct Run {
    pid_t pid = -1;
    Clock::duration toFirstFrame{};
};

std::optional<Run> StartGame(const Launch& launch);
std::optional<Clock::duration> StopGame(pid_t pid);

// What every case shares for the whole program (kept in the process context): the display and,
// per mode, a data folder that has been through its first launch.
class Setup {
  public:
    // The launch of one mode, or none (with the reason in `why`).
    std::optional<Launch> For(bool windowed, std::string& why) {
        DataFolder& data = windowed ? mWindowData : mHeadlessData;
        if (data.Path().empty()) {
            why = "cannot make a data folder";
            return std::nullopt;
        }
        Launch launch;
        launch.args = {LUMBRA_PROGRAM, "--data-dir", data.Path().string(), "--ready-fd",
                       std::to_string(kReadyFd)};
        if (windowed) {
            if (!mDisplay) {
                mDisplay.emplace();
            }
            if (mDisplay->Name().empty()) {
                why = "no display and no Xvfb";
                return std::nullopt;
            }
            launch.env.push_back("DISPLAY=" + mDisplay->Name());
        } else {
            launch.args.insert(launch.args.end(), {"--headless", "--realtime"});
        }
        bool& warm = windowed ? mWindowWarm : mHeadlessWarm;
        if (!warm) {
            const auto first = StartGame(launch);
            if (!first || !StopGame(first->pid)) {
                why = "the program did not show a frame and quit";
                return std::nullopt;
            }
            warm = true;
        }
        return launch;
    }

  private:
    std::optional<Display> mDisplay;
    DataFolder mHeadlessData;
    DataFolder mWindowData;
    bool mHeadlessWarm = false;
    bool mWindowWarm = false;
};

// Launches the program and waits for its first frame; none when it fails or takes too long.
std::optional<Run> StartGame(const Launch& launch) {
    const auto started = Clock::now();
    const auto child = Spawn(launch.args, launch.env, true);
    if (!child) {
        return std::nullopt;
    }
    const std::string line = ReadLine(child->readFd, started + kPatience);
    const auto shown = Clock::now();
    ::close(child->readFd);
    if (line != "ready") {
        Kill(child->pid);
        return std::nullopt;
    }
    return Run{child->pid, shown - started};
}

// Asks the program to quit as a window manager or a terminal would, and times it until it is gone.
std::optional<Clock::duration> StopGame(pid_t pid) {
    const auto asked = Clock::now();
    ::kill(pid, SIGTERM);
    if (!WaitExit(pid, asked + kPatience)) {
        Kill(pid);
        return std::nullopt;
    }
    return Clock::now() - asked;
}

// Launch to the first frame shown.
void BM_LaunchToFirstFrame(benchmark::State& state, bool windowed) {
    std::string why;
    const auto launch = engine::ProcessContext::Current().Get<Setup>().For(windowed, why);
    if (!launch) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        const auto run = StartGame(*launch);
        if (!run) {
            state.SkipWithError("the program did not show a frame");
            return;
        }
        state.SetIterationTime(Seconds(run->toFirstFrame));
        state.PauseTiming();
        const bool stopped = StopGame(run->pid).has_value();
        state.ResumeTiming();
        if (!stopped) {
            state.SkipWithError("the program did not quit");
            return;
        }
    }
}

// Quit signal to the end of the process, after the game has run long enough for its service
// session to start (so its connection to the embedded service is open, as when a player quits).
// Also its resident memory then (MB) and the most it held.
void BM_QuitToExit(benchmark::State& state, bool windowed) {
    std::string why;
    const auto launch = engine::ProcessContext::Current().Get<Setup>().For(windowed, why);
    if (!launch) {
        state.SkipWithError(why.c_str());
        return;
    }
    double resident = 0;
    double peak = 0;
    for (auto _ : state) {
        const auto run = StartGame(*launch);
        if (!run) {
            state.SkipWithError("the program did not show a frame");
            return;
        }
        ::usleep(1'500'000);
        resident = StatusMegabytes(run->pid, "VmRSS");
        peak = StatusMegabytes(run->pid, "VmHWM");
        const auto quit = StopGame(run->pid);
        if (!quit) {
            state.SkipWithError("the program did not quit");
            return;
        }
        state.SetIterationTime(Seconds(*quit));
    }
    state.counters["rss_MB"] = resident;
    state.counters["peak_rss_MB"] = peak;
}

}  // namespace

// One launch per repetition; the median of the repetitions is the figure to read.
BENCHMARK_CAPTURE(BM_LaunchToFirstFrame, headless, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_LaunchToFirstFrame, window, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_QuitToExit, headless, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_QuitToExit, window, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
