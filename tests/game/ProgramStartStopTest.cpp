#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"

extern char** environ;

namespace lumbra {
namespace {

using engine::testing::TempFolder;
using Clock = std::chrono::steady_clock;

// Generous: the sanitizer build on a loaded machine is slow, and nothing here is timed.
constexpr auto kPatience = std::chrono::seconds(60);

// Reads up to the first newline, or what came before the writer closed or time ran out.
std::string ReadLine(int fd) {
    const auto deadline = Clock::now() + kPatience;
    std::string line;
    char c = 0;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0 ||
            ::read(fd, &c, 1) != 1 || c == '\n') {
            return line;
        }
        line.push_back(c);
    }
}

// lumbra with the write end of a pipe as descriptor 3 and its standard error in a file. Without
// a reader, the pipe's read end is closed before the program starts.
struct Program {
    pid_t pid = -1;
    int ready = -1;

    Program(const std::vector<std::string>& flags, const std::filesystem::path& errors, bool reader = true) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        if (!reader) {
            ::close(ends[0]);
            ends[0] = -1;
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
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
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

// A launcher learns when the first frame is shown, and a quit signal then ends the game, its
// embedded service included, with exit code 0 and nothing wrong said.
TEST(ProgramStartStop, TheProgramSaysReadyAtItsFirstFrameAndAQuitSignalEndsItCleanly) {
    TempFolder folder;
    const auto errors = folder / "stderr.txt";
    Program game({"--headless", "--realtime", "--data-dir", (folder / "data").string(), "--ready-fd", "3"},
                 errors);
    ASSERT_GT(game.pid, 0);
    EXPECT_EQ(ReadLine(game.ready), "ready") << engine::ReadFile(errors);
    ::kill(game.pid, SIGTERM);
    EXPECT_EQ(game.Wait(), 0) << engine::ReadFile(errors);
    EXPECT_EQ(ReadLine(game.ready), "") << "said once";
    const std::string said = engine::ReadFile(errors);
    EXPECT_NE(said.find("reference service listening"), std::string::npos) << said;
    EXPECT_EQ(said.find("[Error]"), std::string::npos) << said;
}

// A launcher that stopped listening before the first frame costs the game nothing.
TEST(ProgramStartStop, AReadyDescriptorWhoseReaderIsGoneIsOnlyLogged) {
    TempFolder folder;
    const auto errors = folder / "stderr.txt";
    Program game(
        {"--headless", "--quit-after", "1", "--data-dir", (folder / "data").string(), "--ready-fd", "3"},
        errors, false);
    ASSERT_GT(game.pid, 0);
    EXPECT_EQ(game.Wait(), 0) << "not ended by SIGPIPE: " << engine::ReadFile(errors);
    EXPECT_NE(engine::ReadFile(errors).find("--ready-fd 3: cannot write the ready line"), std::string::npos)
        << engine::ReadFile(errors);
}

}  // namespace
}  // namespace lumbra
