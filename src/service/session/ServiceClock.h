#pragma once

#include <cstdint>

namespace QuorexCloud {

// Readings of the device's wall clock in Unix milliseconds.
struct ServiceClock {
    // True UTC.
    static std::int64_t UtcNowMilliseconds();
    // The local wall-clock time counted from 1970-01-01 00:00 as if it were UTC (UTC plus the
    // current offset of the device's time zone, daylight saving included).
    static std::int64_t LocalNowMilliseconds();
};

}  // namespace QuorexCloud
