/*
 * Runs a program as a child process and gathers its output through one pipe until the pipe closes,
 * the time runs out or the output grows too long. RunProgram sets up the descriptors, spawns,
 * reads in a poll loop, kills the child if a limit was passed, and reaps it. Failures to start are
 * reported in the outcome's failure text with started left false.
 */
#include "server/console/ProgramRun.h"

#include "server/UniqueFd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace lumbra::server {
namespace {

// The file actions of one spawn, destroyed with the scope.
class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&mActions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&mActions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &mActions; }

  private:
    posix_spawn_file_actions_t mActions;
};

// A signal can interrupt waitpid before the child ends, so EINTR means waiting again; otherwise
// the child would stay a zombie.
int ReapChild(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

ProgramOutcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          std::chrono::milliseconds timeout, std::size_t maxOutputBytes) {
    ProgramOutcome outcome;
    int ends[2];
    // Close-on-exec keeps both original descriptors out of the new program. The copies that dup2
    // makes on standard output and error do not carry the flag, so those stay open there.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        outcome.failure = std::string("pipe: ") + std::strerror(errno);
        return outcome;
    }
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.Get(), writeEnd.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), writeEnd.Get(), STDERR_FILENO);

    const std::string path = program.string();
    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    owned.push_back(path);
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    // The pointers are taken only once owned is complete, since a later reallocation would leave
    // them dangling. owned must also outlive the spawn call.
    std::vector<char*> argv;
    for (std::string& argument : owned) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), actions.Get(), nullptr, argv.data(), environ);
    // The parent has to drop its own write end, or read would never report end of file after the
    // child's copies close.
    writeEnd.Reset();
    if (spawned != 0) {
        // posix_spawn returns the error number itself, so the text comes from spawned and not from
        // errno.
        outcome.failure = path + ": " + std::strerror(spawned);
        return outcome;
    }
    outcome.started = true;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[16 * 1024];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outcome.timedOut = true;
            break;
        }
        pollfd watched{readEnd.Get(), POLLIN, 0};
        // Waiting at most a second at a time keeps the value within int and rechecks the deadline:
        // a 2500 ms timeout on a silent program polls for about 1000, 1000 and 500 ms. A hangup
        // also wakes poll, and the read below then returns 0.
        const int ready = poll(&watched, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t got = read(readEnd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;  // every writer has closed: the program ended
        }
        outcome.output.append(buffer, static_cast<std::size_t>(got));
        // The check follows the append, so the kept output can pass the limit by up to one buffer.
        // With a limit of 20000, two full reads of 16384 leave 32768 bytes and set tooLong.
        if (outcome.output.size() > maxOutputBytes) {
            outcome.tooLong = true;
            break;
        }
    }
    if (outcome.timedOut || outcome.tooLong) {
        // The child has not been reaped yet, so its process id cannot have been reused for another
        // process.
        kill(child, SIGKILL);
    }
    const int status = ReapChild(child);
    // A program ended by a signal has no exit code, so exitStatus keeps its -1.
    if (!outcome.timedOut && !outcome.tooLong && WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    }
    return outcome;
}

}  // namespace lumbra::server
