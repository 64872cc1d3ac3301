#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

namespace engine::testing {

// A forked child that runs `body` and reports progress numbers to the parent through a pipe, so
// a test can kill it at a chosen point and know exactly which steps had completed.
class ChildProcess {
  public:
    using Report = std::function<void(std::int32_t)>;

    explicit ChildProcess(const std::function<void(const Report&)>& body) {
        int fds[2];
        if (::pipe(fds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        mPid = ::fork();
        if (mPid < 0) {
            throw std::runtime_error("fork failed");
        }
        if (mPid == 0) {
            ::close(fds[0]);
            const int out = fds[1];
            int status = 0;
            try {
                body([out](std::int32_t step) {
                    if (::write(out, &step, sizeof step) != sizeof step) {
                        ::_exit(3);
                    }
                });
            } catch (...) {
                status = 2;
            }
            // _exit: the child must not run the parent's test teardown (which deletes folders).
            ::_exit(status);
        }
        ::close(fds[1]);
        mReports = fds[0];
    }
    ~ChildProcess() {
        if (mPid > 0) {
            Kill();
        }
        ::close(mReports);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next reported step, or nothing once the child has gone.
    std::optional<std::int32_t> NextReport() {
        std::int32_t step = 0;
        auto* bytes = reinterpret_cast<char*>(&step);
        std::size_t have = 0;
        while (have < sizeof step) {
            const ssize_t count = ::read(mReports, bytes + have, sizeof step - have);
            if (count == 0) {
                return std::nullopt;
            }
            if (count < 0) {
                continue;
            }
            have += static_cast<std::size_t>(count);
        }
        return step;
    }

    // Kills the child and returns its wait status.
    int Kill() {
        ::kill(mPid, SIGKILL);
        return Wait();
    }

    int Wait() {
        int status = 0;
        while (::waitpid(mPid, &status, 0) < 0) {
        }
        mPid = -1;
        return status;
    }

  private:
    pid_t mPid = -1;
    int mReports = -1;
};

// One round of a kill test: what the killed child had reported.
struct KillRound {
    std::optional<std::int32_t> lastReport;  // nothing when it reported no step at all
    bool stoppedEarly = false;               // it ended on its own before `reports` steps
};

// Runs `body` in a child, waits for `reports` of its steps, then kills it with SIGKILL after
// `pause`. A report comes just before the next step's work starts, so the pause moves the kill to
// anywhere in that work, writes included; any moment must be safe, so the pause decides only
// where the kill lands, never whether a test passes. What the child reported before it died is
// read too. `forked`, when given, runs in the parent once the child exists (to start what must not
// be running while the process forks).
inline KillRound RunAndKill(const std::function<void(const ChildProcess::Report&)>& body, int reports,
                            std::chrono::microseconds pause, const std::function<void()>& forked = {}) {
    KillRound round;
    ChildProcess child(body);
    if (forked) {
        forked();
    }
    for (int count = 0; count < reports; ++count) {
        const auto step = child.NextReport();
        if (!step) {
            round.stoppedEarly = true;
            child.Wait();
            return round;
        }
        round.lastReport = *step;
    }
    std::this_thread::sleep_for(pause);
    child.Kill();
    while (const auto step = child.NextReport()) {
        round.lastReport = *step;
    }
    return round;
}

}  // namespace engine::testing
