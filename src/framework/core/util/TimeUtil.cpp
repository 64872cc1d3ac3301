/*
 * Reads the system clock as UTC or local time and formats dates and countdowns. Local stamps come
 * from splitting a time into local calendar fields and reading those fields back as UTC, which
 * shifts the stamp by the zone's offset.
 */
#include "framework/core/util/TimeUtil.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace Vrel {
namespace {
std::tm Local(std::time_t seconds) {
    std::tm local{};
    // localtime_r fills the caller's struct, so the result does not sit in a buffer shared with
    // other calls.
    localtime_r(&seconds, &local);
    return local;
}
std::string Date(const std::tm& parts, const char* format) {
    char buffer[48];  // room for three full-range ints, so nothing is ever cut
    // tm counts years from 1900 and months from 0. The format must take three ints, in the order
    // year, month, day.
    std::snprintf(buffer, sizeof buffer, format, parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return buffer;
}
}  // namespace

std::int64_t TimeUtil::GetUTCTimeMills() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::llround(std::chrono::duration<double, std::milli>(now).count());
}

int TimeUtil::GetUTCTimeStamp() {
    return static_cast<int>(GetUTCTimeMills() / 1000);
}

int TimeUtil::GetTimeStamp() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = Local(now);
    // In a zone eight hours ahead of UTC the result is 28800 more than the UTC stamp.
    return static_cast<int>(timegm(const_cast<std::tm*>(&local)));
}

std::string TimeUtil::GetToday() {
    return Date(Local(std::time(nullptr)), "%04d%02d%02d");
}

std::string TimeUtil::GetDateStr(int pTimeStamp) {
    return Date(Local(pTimeStamp), "%04d-%02d-%02d");
}

std::chrono::sys_seconds TimeUtil::GetDateTime(int pTimeStamp, bool pUtc) {
    if (pUtc) {
        // Daylight saving is tested for the present moment, not for pTimeStamp. A negative
        // tm_isdst means unknown and counts as no.
        const bool daylight = Local(std::time(nullptr)).tm_isdst > 0;
        return std::chrono::sys_seconds(std::chrono::seconds(pTimeStamp - (daylight ? 3600 : 0)));
    }
    std::tm local = Local(pTimeStamp);
    return std::chrono::sys_seconds(std::chrono::seconds(timegm(&local)));
}

std::string TimeUtil::FormatZero(int pNumber) {
    return pNumber > 9 ? std::to_string(pNumber) : "0" + std::to_string(pNumber);
}

std::string TimeUtil::FormatSecond(int pSeconds) {
    // Whole hours are dropped here: 3725 seconds give " 02:05", while FormatSecond2 gives "
    // 01:02:05".
    return " " + FormatZero(GetMin(pSeconds)) + ":" + FormatZero(GetSec(pSeconds));
}

std::string TimeUtil::FormatSecond2(int pSeconds) {
    return " " + FormatZero(GetHour(pSeconds)) + ":" + FormatZero(GetMin(pSeconds)) + ":" +
           FormatZero(GetSec(pSeconds));
}

}  // namespace Vrel
