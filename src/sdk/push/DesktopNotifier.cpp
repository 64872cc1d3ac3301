/*
 * Shows push notifications by running a notification program, or writes them to the log where
 * there is no desktop session. MakeDesktopNotifier chooses between the two. ProgramNotifier starts
 * one child process per notification without waiting for it and keeps its pid in mRunning; Reap,
 * called by the next Show and by the destructor, collects those that have ended. Both notifiers
 * pass their text through ShownText.
 */
#include "sdk/push/DesktopNotifier.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

// Handed to the child so that it inherits the display and session bus variables. POSIX leaves this
// declaration to the program.
extern char** environ;

namespace sdk::push {
namespace {

constexpr std::size_t kMaxTitleBytes = 120;
constexpr std::size_t kMaxBodyBytes = 500;
constexpr std::size_t kMaxRunning = 8;

// Cuts to at most `limit` bytes without splitting a UTF-8 sequence.
void CutUtf8(std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return;
    }
    // text[end] is the first byte to go. If it continues a sequence, end moves back to the lead
    // byte: with a limit of 120 and a three-byte character at 119 to 121, 119 bytes remain.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) {
        --end;
    }
    text.resize(end);
}

// Cut before escaping, so that an escape is never cut in half.
std::string ShownText(std::string_view text, std::size_t limit) {
    std::string plain(text);
    CutUtf8(plain, limit);
    // The limit counts bytes before escaping, so the result can be longer: 500 ampersands become
    // 2500 bytes.
    std::string shown;
    for (const char c : plain) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            shown += ' ';
        } else if (c == '&') {
            shown += "&amp;";
        } else if (c == '<') {
            shown += "&lt;";
        } else if (c == '>') {
            shown += "&gt;";
        } else {
            shown += c;
        }
    }
    return shown;
}

bool IsSet(const char* variable) {
    return variable != nullptr && variable[0] != '\0';
}

}  // namespace

bool LogNotifier::Show(const Notification& notification) {
    engine::Log::Info("[Push] notification: " + ShownText(notification.title, kMaxTitleBytes) + ": " +
                      ShownText(notification.body, kMaxBodyBytes));
    return true;
}

ProgramNotifier::ProgramNotifier(std::filesystem::path program) : mProgram(std::move(program)) {}

ProgramNotifier::~ProgramNotifier() {
    // Gives the children about two seconds, 200 rounds of 10 ms, to end by themselves before they
    // are signalled.
    for (int wait = 0; wait < 200 && !mRunning.empty(); ++wait) {
        Reap();
        if (!mRunning.empty()) {
            timespec pause{0, 10 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
    for (const pid_t child : mRunning) {
        ::kill(child, SIGTERM);
        int status = 0;
        // Waits again when a signal interrupts the call, so the child is still collected.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

std::vector<std::string> ProgramNotifier::Arguments(const Notification& notification) {
    // The "--" ends the options, so a title that begins with a dash is taken as text.
    return {"--app-name=Lumbra", "--", ShownText(notification.title, kMaxTitleBytes),
            ShownText(notification.body, kMaxBodyBytes)};
}

bool ProgramNotifier::Show(const Notification& notification) {
    Reap();
    if (mRunning.size() >= kMaxRunning) {
        engine::Log::Warning("[Push] " + mProgram.string() + " has " + std::to_string(mRunning.size()) +
                             " runs that have not ended; this notification is not shown");
        return false;
    }
    std::vector<std::string> arguments = Arguments(notification);
    arguments.insert(arguments.begin(), mProgram.filename().string());
    // The pointers refer into the strings of arguments, so they are taken only after the insert,
    // which moves those strings.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    // posix_spawn returns the error number instead of setting errno. Success means the program was
    // started, not that anything was shown.
    const int failed = ::posix_spawn(&child, mProgram.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        engine::Log::Warning("[Push] cannot start " + mProgram.string() + ": " + std::strerror(failed));
        return false;
    }
    mRunning.push_back(child);
    return true;
}

void ProgramNotifier::Reap() {
    std::erase_if(mRunning, [](pid_t child) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        // A result of 0 means still running, and the pid stays. ECHILD means there is no such
        // child to wait for; its pid must go too, since the system may reuse it and the destructor
        // signals what is left.
        return done == child || (done < 0 && errno == ECHILD);
    });
}

std::unique_ptr<DesktopNotifier> MakeDesktopNotifier(const char* display, const char* waylandDisplay,
                                                     const char* sessionBus) {
    // Either display will do, but the session bus is required; a variable set to empty text counts
    // as unset.
    const bool desktop = (IsSet(display) || IsSet(waylandDisplay)) && IsSet(sessionBus);
    if (desktop && ::access(kNotifySendProgram, X_OK) == 0) {
        return std::make_unique<ProgramNotifier>();
    }
    return std::make_unique<LogNotifier>();
}

std::unique_ptr<DesktopNotifier> MakeDesktopNotifier() {
    return MakeDesktopNotifier(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                               std::getenv("DBUS_SESSION_BUS_ADDRESS"));
}

}  // namespace sdk::push
