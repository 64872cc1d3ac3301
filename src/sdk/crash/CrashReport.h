#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk::crash {

// One crash as the signal handler wrote it. The file is plain text:
//
//   lumbra-crash-report 1
//   app: <app id>
//   build: <build id>
//   signal: <number> <name>
//   time: <UTC milliseconds since 1970>
//   pid: <process id>
//   address: 0x<faulting address>        (only for a fault: SIGSEGV, SIGBUS, SIGFPE, SIGILL
//                                         raised by the kernel)
//   backtrace:
//   <one line per frame>
//   end
//
// The "end" line is written last, so a report without it was cut short.
struct CrashReport {
    std::string id;  // the file's name without its extension: "crash-<pid>-<milliseconds>"
    std::string appId;
    std::string buildId;
    int signal = 0;
    std::string signalName;
    std::int64_t timeMs = 0;
    std::int64_t pid = 0;
    std::string address;  // empty when the signal has none
    std::vector<std::string> frames;
    std::string text;  // the whole file, as read
};

inline constexpr std::string_view kCrashReportHeader = "lumbra-crash-report 1";
// Larger files are not crash reports this handler wrote (64 frames of symbol text stay far below).
inline constexpr std::uintmax_t kMaxCrashReportBytes = 256 * 1024;

// The name of a signal the handler catches ("SIGSEGV"), or empty for any other number.
std::string_view CrashSignalName(int signal);
// The signals the handler catches, in the order it installs them.
std::span<const int> CrashSignals();

// A report's text read back, or what is wrong with it (a sentence naming the line or field).
std::variant<CrashReport, std::string> ParseCrashReport(std::string_view id, std::string_view text);

}  // namespace sdk::crash
