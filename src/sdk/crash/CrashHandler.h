#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace sdk::crash {

// The crash signals' handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) for as long as it lives.
// On a crash the handler writes a report into the pending folder and re-raises the signal with its
// default action, so the process still dies of it. Everything the handler needs is prepared here:
// the folder's path and the report's first lines as bytes, the frame buffer, and an alternate
// signal stack (for the thread that makes the handler) so that a stack overflow is reported too.
// The handler itself uses only async-signal-safe calls: open, write, fchmod, fsync, close, rename,
// clock_gettime, getpid, sigaction, raise, and backtrace/backtrace_symbols_fd, whose library is
// loaded here so that the handler never loads it.
//
// Signal dispositions are the process's, so one handler is installed at a time; the destructor puts
// back the handlers and the alternate stack that were there before.
class CrashHandler {
  public:
    // `header` is written first, as it is. Raises std::runtime_error when another handler is
    // installed, when the folder's path or the header do not fit the handler's buffers, or when
    // the system refuses the alternate stack or a handler.
    CrashHandler(const std::filesystem::path& pendingFolder, std::string_view header);
    ~CrashHandler();
    CrashHandler(const CrashHandler&) = delete;
    CrashHandler& operator=(const CrashHandler&) = delete;

    struct State;

  private:
    void Restore();

    std::unique_ptr<State> mState;
};

}  // namespace sdk::crash
