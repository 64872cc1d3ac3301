#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sdk/push/PushTypes.h"

namespace sdk::push {

// Shows a notification on the desktop. True when it was handed to the desktop.
class DesktopNotifier {
  public:
    virtual ~DesktopNotifier() = default;
    virtual bool Show(const Notification& notification) = 0;
};

// Where the desktop offers none: the notification as a log line.
class LogNotifier : public DesktopNotifier {
  public:
    bool Show(const Notification& notification) override;
};

inline constexpr const char* kNotifySendProgram = "/usr/bin/notify-send";

// Runs a notification program at a fixed path with the title and body as arguments of their own
// (never through a shell), after "--" so that text starting with "-" is not read as an option. The
// texts come from the push server: control characters become spaces, the markup characters the
// desktop's notification server reads (& < >) are escaped, and both are cut to a length a bubble
// can show. The program's runs are reaped as they end; the destructor waits a little for those
// still running and then ends them.
class ProgramNotifier : public DesktopNotifier {
  public:
    explicit ProgramNotifier(std::filesystem::path program = kNotifySendProgram);
    ~ProgramNotifier() override;
    ProgramNotifier(const ProgramNotifier&) = delete;
    ProgramNotifier& operator=(const ProgramNotifier&) = delete;

    // False when the program cannot be started or too many of its runs have not ended.
    bool Show(const Notification& notification) override;

    // The arguments a notification is shown with, after the program's name.
    static std::vector<std::string> Arguments(const Notification& notification);

  private:
    void Reap();

    std::filesystem::path mProgram;
    std::vector<pid_t> mRunning;
};

// ProgramNotifier on notify-send when it is installed and the session has a desktop (a display and
// a session bus), else LogNotifier. The arguments are the variables' values (null when unset).
std::unique_ptr<DesktopNotifier> MakeDesktopNotifier(const char* display, const char* waylandDisplay,
                                                     const char* sessionBus);
// The same for this process's environment.
std::unique_ptr<DesktopNotifier> MakeDesktopNotifier();

}  // namespace sdk::push
