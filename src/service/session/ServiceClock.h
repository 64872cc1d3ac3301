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

    // Whether a time stamp from outside lies between 2000-01-01 and 2200-01-01 UTC. Anything else
    // is damage, not a clock: taking it would overflow the clock arithmetic or date the player
    // centuries away.
    static constexpr std::int64_t kEarliestSaneMilliseconds = 946684800000;  // 2000-01-01
    static constexpr std::int64_t kLatestSaneMilliseconds = 7258118400000;   // 2200-01-01
    static constexpr bool IsSaneTimestamp(std::int64_t milliseconds) {
        return milliseconds >= kEarliestSaneMilliseconds && milliseconds < kLatestSaneMilliseconds;
    }
};

}  // namespace QuorexCloud
