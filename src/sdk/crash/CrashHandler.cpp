#include "sdk/crash/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "sdk/crash/CrashReport.h"

namespace sdk::crash {

namespace {

constexpr std::size_t kMaxFrames = 64;
constexpr std::size_t kMaxHeader = 2048;
constexpr std::size_t kSignalCount = 5;
// Room for the handler's own frames and backtrace_symbols_fd's (more under the sanitizers).
constexpr std::size_t kAltStackBytes = 256 * 1024;

}  // namespace

struct CrashHandler::State {
    char folder[PATH_MAX] = {};  // ends with '/'
    std::size_t folderLength = 0;
    char header[kMaxHeader] = {};
    std::size_t headerLength = 0;
    void* frames[kMaxFrames] = {};
    std::atomic<bool> writing{false};
    std::array<struct sigaction, kSignalCount> previous{};
    std::size_t installed = 0;  // how many of CrashSignals() have our handler
    stack_t previousStack{};
    bool stackReplaced = false;
    std::unique_ptr<char[]> altStack;
};

namespace {

// The one handler the signals reach: signal dispositions belong to the process, and a handler can
// reach nothing but process-wide memory. It points at the state a live CrashHandler owns (no
// lifetime of its own), and is null when none is installed.
std::atomic<CrashHandler::State*> gInstalled{nullptr};
static_assert(std::atomic<CrashHandler::State*>::is_always_lock_free);

// A fixed buffer that text is appended to without allocating.
class LineBuffer {
  public:
    void Append(const char* text, std::size_t length) {
        const std::size_t room = sizeof mData - mLength;
        const std::size_t count = length < room ? length : room;
        std::memcpy(mData + mLength, text, count);
        mLength += count;
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void AppendDecimal(std::int64_t value) {
        char digits[24];
        std::size_t count = 0;
        const bool negative = value < 0;
        std::uint64_t rest =
            negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (negative) {
            Append("-", 1);
        }
        while (count > 0) {
            Append(&digits[--count], 1);
        }
    }
    void AppendHex(std::uintptr_t value) {
        static constexpr char kDigits[] = "0123456789abcdef";
        char digits[2 * sizeof value];
        std::size_t count = 0;
        do {
            digits[count++] = kDigits[value & 0xf];
            value >>= 4;
        } while (value != 0);
        Append("0x", 2);
        while (count > 0) {
            Append(&digits[--count], 1);
        }
    }
    const char* Data() const { return mData; }
    std::size_t Length() const { return mLength; }
    // A C string of what was appended (the last byte is kept for the terminator).
    const char* Terminated() {
        mData[mLength < sizeof mData ? mLength : sizeof mData - 1] = '\0';
        return mData;
    }

  private:
    char mData[PATH_MAX + 128] = {};
    std::size_t mLength = 0;
};

void WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

bool HasAddress(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

void WriteReport(CrashHandler::State& state, int signal, const siginfo_t* info) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t milliseconds = static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const std::int64_t pid = ::getpid();

    LineBuffer stem;
    stem.Append(state.folder, state.folderLength);
    stem.Append("crash-");
    stem.AppendDecimal(pid);
    stem.Append("-");
    stem.AppendDecimal(milliseconds);
    LineBuffer partial = stem;
    partial.Append(".partial");
    LineBuffer done = stem;
    done.Append(".report");

    const int fd = ::open(partial.Terminated(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    ::fchmod(fd, 0600);
    WriteAll(fd, state.header, state.headerLength);
    LineBuffer lines;
    lines.Append("signal: ");
    lines.AppendDecimal(signal);
    lines.Append(" ");
    lines.Append(CrashSignalName(signal));
    lines.Append("\ntime: ");
    lines.AppendDecimal(milliseconds);
    lines.Append("\npid: ");
    lines.AppendDecimal(pid);
    lines.Append("\n");
    // Only a fault the kernel raised has an address; a signal sent by raise or kill (si_code <= 0)
    // carries the sender's pid in that place.
    if (info != nullptr && info->si_code > 0 && HasAddress(signal)) {
        lines.Append("address: ");
        lines.AppendHex(reinterpret_cast<std::uintptr_t>(info->si_addr));
        lines.Append("\n");
    }
    lines.Append("backtrace:\n");
    WriteAll(fd, lines.Data(), lines.Length());
    const int count = ::backtrace(state.frames, static_cast<int>(kMaxFrames));
    ::backtrace_symbols_fd(state.frames, count, fd);
    WriteAll(fd, "end\n", 4);
    ::fsync(fd);
    ::close(fd);
    // Only a finished report gets the name the next start sends; a cut-short one stays ".partial".
    ::rename(partial.Terminated(), done.Terminated());
}

void OnCrash(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (CrashHandler::State* state = gInstalled.load()) {
        if (!state->writing.exchange(true)) {
            WriteReport(*state, signal, info);
        } else {
            // Another thread crashed first and is writing its report: let it finish and end the
            // process, rather than ending it under that thread's write.
            for (int wait = 0; wait < 20; ++wait) {
                timespec pause{0, 100 * 1000 * 1000};
                ::nanosleep(&pause, nullptr);
            }
        }
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    errno = savedErrno;
    // Blocked while this handler runs, so it is delivered, with the default action, on return.
    ::raise(signal);
}

}  // namespace

CrashHandler::CrashHandler(const std::filesystem::path& pendingFolder, std::string_view header)
    : mState(std::make_unique<State>()) {
    std::string folder = pendingFolder.string();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    // The longest name the handler appends: "crash-" + pid + "-" + milliseconds + ".partial".
    if (folder.size() + 64 >= sizeof mState->folder) {
        throw std::runtime_error("crash handler: the report folder's path is too long: " + folder);
    }
    if (header.size() > sizeof mState->header) {
        throw std::runtime_error("crash handler: the report header is " + std::to_string(header.size()) +
                                 " bytes, more than " + std::to_string(sizeof mState->header));
    }
    std::memcpy(mState->folder, folder.data(), folder.size());
    mState->folderLength = folder.size();
    std::memcpy(mState->header, header.data(), header.size());
    mState->headerLength = header.size();
    // The first backtrace loads the unwinder's library (a lock and an allocation); done here, the
    // handler's call finds it loaded.
    ::backtrace(mState->frames, 1);

    State* expected = nullptr;
    if (!gInstalled.compare_exchange_strong(expected, mState.get())) {
        throw std::runtime_error("crash handler: another crash handler is installed in this process");
    }
    try {
        mState->altStack = std::make_unique<char[]>(kAltStackBytes);
        stack_t stack{};
        stack.ss_sp = mState->altStack.get();
        stack.ss_size = kAltStackBytes;
        if (::sigaltstack(&stack, &mState->previousStack) != 0) {
            throw std::runtime_error(std::string("crash handler: sigaltstack failed: ") +
                                     std::strerror(errno));
        }
        mState->stackReplaced = true;
        for (const int signal : CrashSignals()) {
            struct sigaction action {};
            action.sa_sigaction = &OnCrash;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            if (::sigaction(signal, &action, &mState->previous[mState->installed]) != 0) {
                throw std::runtime_error("crash handler: sigaction refused " +
                                         std::string(CrashSignalName(signal)) + ": " + std::strerror(errno));
            }
            ++mState->installed;
        }
    } catch (...) {
        Restore();
        throw;
    }
}

CrashHandler::~CrashHandler() {
    Restore();
}

void CrashHandler::Restore() {
    const auto signals = CrashSignals();
    for (std::size_t index = mState->installed; index > 0; --index) {
        ::sigaction(signals[index - 1], &mState->previous[index - 1], nullptr);
    }
    mState->installed = 0;
    if (mState->stackReplaced) {
        // The stack this thread had before (none, or another library's) takes over again before
        // ours is freed.
        stack_t previous = mState->previousStack;
        if (previous.ss_sp == nullptr) {
            previous.ss_flags = SS_DISABLE;
        }
        ::sigaltstack(&previous, nullptr);
        mState->stackReplaced = false;
    }
    State* expected = mState.get();
    gInstalled.compare_exchange_strong(expected, nullptr);
}

}  // namespace sdk::crash
