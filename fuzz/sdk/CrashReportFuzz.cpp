// libFuzzer target for crash report files: the next start reads whatever the pending folder holds,
// so any byte string must read without a crash, a hang or a sanitizer report, be refused with a
// reason, or read as a report of a signal the handler catches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "sdk/crash/CrashReport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = sdk::crash::ParseCrashReport("crash-1-1", text);
    if (const auto* reason = std::get_if<std::string>(&parsed)) {
        if (reason->empty()) {
            std::abort();  // refused without saying why
        }
        return 0;
    }
    const auto& report = std::get<sdk::crash::CrashReport>(parsed);
    if (sdk::crash::CrashSignalName(report.signal) != report.signalName || report.text != text ||
        report.pid <= 0 || report.timeMs < 0) {
        std::abort();  // accepted a report the handler could not have written
    }
    return 0;
}
