/*
 * Reads the system clock in milliseconds, as UTC or shifted to local time.
 */
#include "service/session/ServiceClock.h"

#include <chrono>
#include <ctime>

namespace QuorexCloud {

std::int64_t ServiceClock::UtcNowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t ServiceClock::LocalNowMilliseconds() {
    const std::int64_t utc = UtcNowMilliseconds();
    // Whole seconds serve only to look up the offset; the result keeps its milliseconds. At UTC+2
    // the offset is 7200 s, so 7200000 is added.
    const std::time_t seconds = static_cast<std::time_t>(utc / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return utc + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

}  // namespace QuorexCloud
