#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Vrel {

// Time stamps and the countdown texts of the framework.
class TimeUtil {
  public:
    static std::int64_t GetUTCTimeMills();
    static int GetUTCTimeStamp();
    // Seconds from 1970 to the local wall-clock time read as if it were UTC.
    static int GetTimeStamp();
    // The local date as "yyyyMMdd"; of a UTC stamp as "yyyy-MM-dd".
    static std::string GetToday();
    static std::string GetDateStr(int pTimeStamp);
    // 1970-01-01 plus the stamp; the UTC form is an hour earlier while local time is in daylight
    // saving, the local form is the stamp's local wall-clock time read as UTC.
    static std::chrono::sys_seconds GetDateTime(int pTimeStamp, bool pUtc);

    static int GetHour(int pSeconds) { return pSeconds / 3600; }
    static int GetMin(int pSeconds) { return pSeconds % 3600 > 0 ? (pSeconds % 3600) / 60 : 0; }
    static int GetSec(int pSeconds) { return pSeconds % 60; }
    static std::string FormatZero(int pNumber);
    // " mm:ss" (minutes within the hour) and " hh:mm:ss"; note the leading space.
    static std::string FormatSecond(int pSeconds);
    static std::string FormatSecond2(int pSeconds);
};

}  // namespace Vrel
