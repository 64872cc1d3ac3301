/*
 * Starts the server binary as a child process with its standard output and error redirected into
 * two pipes, then collects what it prints and how it ends. The constructor spawns the child and
 * keeps the read ends; FirstLine polls one pipe, and Stderr drains the other until its write end
 * is closed, which normally means that the child has ended. Wait reaps the child and resets mPid,
 * which tells the destructor that nothing is left to kill.
 */
#include "server/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace lumbra::server::test {
namespace {

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(fd, buffer, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

}  // namespace

std::string ServerBinary() {
    return std::string(LUMBRA_BINARY_DIR) + "/src/app/lumbra-server";
}

ServerProcess::ServerProcess(const std::vector<std::string>& args,
                             const std::vector<std::string>& environment) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptors 1 and 2 become the write ends of the two pipes.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    const std::string binary = ServerBinary();
    // posix_spawn takes pointers to non-const characters, so the arguments are copied into storage
    // that must outlive the call.
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (std::string& arg : storage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        // The name keeps its "=", so that an inherited "PATH=..." is not taken as replaced by an
        // extra entry such as "PATHS=x".
        const std::string_view name = variable.substr(0, variable.find('=') + 1);
        const bool replaced =
            std::any_of(environment.begin(), environment.end(),
                        [name](const std::string& extra) { return extra.starts_with(name); });
        if (!replaced) {
            variables.emplace_back(variable);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const int result = posix_spawn(&mPid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The child now has its own copies of the write ends. The parent closes its own below, or a
    // read to the end of either pipe would never finish.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    mStdout = out[0];
    mStderr = err[0];
    if (result != 0) {
        mPid = -1;
        throw std::runtime_error("cannot start " + binary);
    }
}

ServerProcess::~ServerProcess() {
    // After Wait mPid is -1, and kill with -1 would signal every process the user may signal.
    if (mPid > 0) {
        ::kill(mPid, SIGKILL);
        Wait();
    }
    ::close(mStdout);
    ::close(mStderr);
}

// The time-out applies to each poll, not to the whole call. The line stays in mPendingOut, so a
// later call returns the same one.
std::string ServerProcess::FirstLine(int timeoutMs) {
    for (;;) {
        if (const size_t newline = mPendingOut.find('\n'); newline != std::string::npos) {
            return mPendingOut.substr(0, newline);
        }
        pollfd poll{mStdout, POLLIN, 0};
        if (::poll(&poll, 1, timeoutMs) <= 0) {
            return "";
        }
        char buffer[256];
        const ssize_t count = ::read(mStdout, buffer, sizeof(buffer));
        if (count <= 0) {
            return "";
        }
        mPendingOut.append(buffer, static_cast<size_t>(count));
    }
}

int ServerProcess::Terminate() {
    ::kill(mPid, SIGTERM);
    return Wait();
}

int ServerProcess::Wait() {
    int status = 0;
    if (::waitpid(mPid, &status, 0) != mPid) {
        return -1;
    }
    mPid = -1;
    // A child killed by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ServerProcess::Stderr() {
    return ReadAll(mStderr);
}

ProgramRun RunServer(const std::vector<std::string>& args) {
    ServerProcess process(args);
    ProgramRun run;
    run.exitCode = process.Wait();
    run.err = process.Stderr();
    return run;
}

}  // namespace lumbra::server::test
