#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace lumbra::server::test {

std::string ServerBinary();

// The built lumbra-server program, started with the given flags, its output read through pipes.
class ServerProcess {
  public:
    // environment: "NAME=value" entries that replace or add to the test's own environment.
    explicit ServerProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& environment = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The first line of standard output, waiting up to the time-out; empty if none came.
    std::string FirstLine(int timeoutMs = 10000);
    // Sends SIGTERM, then waits. Returns the exit status.
    int Terminate();
    // Waits for the program to end; returns its exit status (128 + signal if killed).
    int Wait();
    std::string Stderr();
    pid_t Pid() const { return mPid; }

  private:
    pid_t mPid = -1;
    int mStdout = -1;
    int mStderr = -1;
    std::string mPendingOut;
};

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program to its end; for flag errors that exit at once.
ProgramRun RunServer(const std::vector<std::string>& args);

}  // namespace lumbra::server::test
