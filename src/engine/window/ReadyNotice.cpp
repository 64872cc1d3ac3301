#include "engine/window/ReadyNotice.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A launcher that stopped listening must not end the game: SIGPIPE is held back for the write and
// the one it raised, if any, is taken off this thread again.
ssize_t WriteWithoutSigpipe(int descriptor, std::string_view text) {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    ssize_t written = -1;
    do {
        written = ::write(descriptor, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    const int writeError = errno;
    if (written < 0 && writeError == EPIPE && sigismember(&pendingBefore, SIGPIPE) == 0) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = writeError;
    return written;
}

}  // namespace

void ReadyNotice::FrameShown() {
    if (mDescriptor < 0) {
        return;
    }
    const int descriptor = mDescriptor;
    mDescriptor = -1;
    constexpr std::string_view kLine = "ready\n";
    const ssize_t written = WriteWithoutSigpipe(descriptor, kLine);
    if (written != static_cast<ssize_t>(kLine.size())) {
        Log::Warning("--ready-fd " + std::to_string(descriptor) + ": cannot write the ready line: " +
                     (written < 0 ? std::strerror(errno) : "short write"));
    }
}

}  // namespace engine
