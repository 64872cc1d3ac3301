/*
 * Turns a crash report's text back into fields and holds the signal tables that the handler and
 * the parser share. ParseCrashReport walks the lines with one index in the order the handler
 * writes them, so a missing or misplaced line ends the parse with a sentence about it, and a
 * CrashReport comes out only when the whole text matched. CrashSignalName also runs inside the
 * signal handler, so it must not allocate or lock.
 */
#include "sdk/crash/CrashReport.h"

#include <signal.h>

#include <charconv>
#include <optional>

namespace sdk::crash {
namespace {

struct NamedSignal {
    int number;
    std::string_view name;
};

constexpr NamedSignal kNamedSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};
// Must list the same signals as kNamedSignals. CrashHandler saves the previous handlers by
// position in this list, in an array of five, so a longer list needs a larger kSignalCount there.
constexpr int kSignalNumbers[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::optional<std::int64_t> ParseWhole(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use, so "12x" leaves `at` short of the end
    // and is refused, as is a number too large for 64 bits. A leading minus is accepted; callers
    // check the range.
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

// Splits into lines; a last line without its newline counts as a line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // The views point into `text`, which must outlive them. "end\n" gives one line, but "end\n\n"
    // gives "end" and an empty line, which the parser then refuses as text after the end.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The value of "key: value" on `line`, or nothing when the line holds another key.
std::optional<std::string_view> Field(std::string_view line, std::string_view key) {
    // The length test comes first so that both substr calls stay in range. A line "app: " passes
    // with an empty value.
    if (line.size() < key.size() + 2 || line.substr(0, key.size()) != key ||
        line.substr(key.size(), 2) != ": ") {
        return std::nullopt;
    }
    return line.substr(key.size() + 2);
}

}  // namespace

std::string_view CrashSignalName(int signal) {
    for (const NamedSignal& named : kNamedSignals) {
        if (named.number == signal) {
            return named.name;
        }
    }
    return {};
}

std::span<const int> CrashSignals() {
    return kSignalNumbers;
}

std::variant<CrashReport, std::string> ParseCrashReport(std::string_view id, std::string_view text) {
    if (text.empty()) {
        return std::string("the file is empty");
    }
    if (text.find('\0') != std::string_view::npos) {
        return std::string("the file holds NUL bytes, so it is not a report's text");
    }
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.front() != kCrashReportHeader) {
        return "the first line is not \"" + std::string(kCrashReportHeader) + "\"";
    }
    CrashReport report;
    report.id = std::string(id);
    report.text = std::string(text);
    std::size_t at = 1;
    auto next = [&](std::string_view key) -> std::optional<std::string_view> {
        if (at >= lines.size()) {
            return std::nullopt;
        }
        std::optional<std::string_view> value = Field(lines[at], key);
        // The index moves only on a match, so after a miss it still points at the line where the
        // key was expected; missing() and the optional address rely on that.
        if (value) {
            ++at;
        }
        return value;
    };
    auto missing = [&](std::string_view key) {
        return "line " + std::to_string(at + 1) + " should be the \"" + std::string(key) + ": \" line";
    };

    const auto app = next("app");
    if (!app) {
        return missing("app");
    }
    report.appId = std::string(*app);
    const auto build = next("build");
    if (!build) {
        return missing("build");
    }
    report.buildId = std::string(*build);

    const auto signal = next("signal");
    if (!signal) {
        return missing("signal");
    }
    // "11 SIGSEGV" splits at 2 into 11 and "SIGSEGV", and the name must be the one this platform
    // gives that number, so "11 SIGBUS" fails where 11 is SIGSEGV. The test for a missing space
    // stands before the use of space + 1, which would wrap to 0.
    const std::size_t space = signal->find(' ');
    const auto number = ParseWhole(signal->substr(0, space));
    if (!number || space == std::string_view::npos || CrashSignalName(static_cast<int>(*number)).empty() ||
        CrashSignalName(static_cast<int>(*number)) != signal->substr(space + 1)) {
        return "the signal \"" + std::string(*signal) + "\" is not one the crash handler catches";
    }
    report.signal = static_cast<int>(*number);
    report.signalName = std::string(signal->substr(space + 1));

    const auto time = next("time");
    const auto timeMs = time ? ParseWhole(*time) : std::nullopt;
    if (!timeMs || *timeMs < 0) {
        // An absent line and an unreadable value both leave timeMs empty; `time` itself tells
        // which message fits.
        return time ? "the time \"" + std::string(*time) + "\" is not a count of milliseconds"
                    : missing("time");
    }
    report.timeMs = *timeMs;
    const auto pid = next("pid");
    const auto pidValue = pid ? ParseWhole(*pid) : std::nullopt;
    if (!pidValue || *pidValue <= 0) {
        return pid ? "the pid \"" + std::string(*pid) + "\" is not a process id" : missing("pid");
    }
    report.pid = *pidValue;
    // Optional: without it the index stays put and the next check looks at the same line. The
    // value is kept as text, unchecked.
    if (const auto address = next("address")) {
        report.address = std::string(*address);
    }
    if (at >= lines.size() || lines[at] != "backtrace:") {
        return "line " + std::to_string(at + 1) + " should be the \"backtrace:\" line";
    }
    ++at;
    // Frame lines are copied as they are, and there may be none.
    for (; at < lines.size() && lines[at] != "end"; ++at) {
        report.frames.emplace_back(lines[at]);
    }
    if (at >= lines.size()) {
        return std::string("the report is cut short: it has no \"end\" line");
    }
    if (at + 1 != lines.size()) {
        return "line " + std::to_string(at + 2) + " follows the \"end\" line";
    }
    return report;
}

}  // namespace sdk::crash
