/*
 * Checks web addresses and passes accepted ones to an opener, or records them when none is set.
 * OpenUrl runs UrlRefusal first; ProgramUrlOpener does not repeat that check, so direct callers
 * must do it themselves. Each started program is a child process whose id stays in mRunning until
 * Reap collects it, which happens in PreUpdate, before each opening and on destruction.
 */
#include "engine/system/UrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t kMaxUrlBytes = 8192;
constexpr std::size_t kShownUrlBytes = 120;

bool UrlLauncherStartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char given) {
               return (given >= 'A' && given <= 'Z' ? static_cast<char>(given - 'A' + 'a') : given) == wanted;
           });
}

// The address as a log line may show it: cut short and with anything unprintable as "?".
std::string UrlLauncherShown(std::string_view url) {
    std::string shown(url.substr(0, kShownUrlBytes));
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            c = '?';
        }
    }
    return url.size() > kShownUrlBytes ? shown + "..." : shown;
}

}  // namespace

std::string UrlRefusal(std::string_view url) {
    if (url.empty()) {
        return "the address is empty";
    }
    if (url.size() > kMaxUrlBytes) {
        return "the address is longer than " + std::to_string(kMaxUrlBytes) + " bytes";
    }
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative, so the ranges are tested on
        // the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            return "the address holds a space, a control character or a byte outside ASCII (percent-encode "
                   "it)";
        }
    }
    std::size_t hostAt = 0;
    if (UrlLauncherStartsWith(url, "https://")) {
        hostAt = 8;
    } else if (UrlLauncherStartsWith(url, "http://")) {
        hostAt = 7;
    } else {
        return "only http and https addresses are opened";
    }
    if (hostAt == url.size() || url[hostAt] == '/' || url[hostAt] == '?' || url[hostAt] == '#') {
        return "the address names no host";
    }
    return {};
}

ProgramUrlOpener::~ProgramUrlOpener() {
    // This does not wait: programs still running are left alone.
    Reap();
}

bool ProgramUrlOpener::Open(const std::string& url, std::string& error) {
    // Ended runs are collected first so that they do not count towards the limit.
    Reap();
    if (mRunning.size() >= kMaxRunning) {
        error = mProgram + " has " + std::to_string(mRunning.size()) + " runs that have not ended";
        return false;
    }
    // "/usr/bin/xdg-open" gives "xdg-open". Without a slash, npos + 1 wraps to 0 and the whole
    // name is kept.
    std::string name = mProgram.substr(mProgram.find_last_of('/') + 1);
    std::string argument = url;
    char* argv[] = {name.data(), argument.data(), nullptr};
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, mProgram.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawn returns the error number itself, so errno is not consulted. Success means the
    // program started, not that a page was shown.
    if (failed != 0) {
        error = "cannot start " + mProgram + ": " + std::strerror(failed);
        return false;
    }
    mRunning.push_back(child);
    return true;
}

void ProgramUrlOpener::Reap() {
    std::erase_if(mRunning, [](pid_t child) {
        int status = 0;
        // WNOHANG yields 0 for a child still running, which stays listed. ECHILD means there is no
        // such child left to wait for; keeping it would fill a slot for good.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        return done == child || (done < 0 && errno == ECHILD);
    });
}

UrlLauncher::UrlLauncher(World& /*world*/) {}

UrlLauncher::Result UrlLauncher::OpenUrl(std::string_view url) {
    Result result;
    result.error = UrlRefusal(url);
    if (result.error.empty()) {
        if (mOpener == nullptr) {
            mRecorded.emplace_back(url);
            Log::Info("OpenUrl (headless, recorded): " + UrlLauncherShown(url));
            result.opened = true;
            return result;
        }
        result.opened = mOpener->Open(std::string(url), result.error);
        if (result.opened) {
            return result;
        }
    }
    Log::Error("OpenUrl: \"" + UrlLauncherShown(url) + "\" not opened: " + result.error);
    return result;
}

void UrlLauncher::PreUpdate() {
    if (mOpener != nullptr) {
        mOpener->Reap();
    }
}

}  // namespace engine
