/*
 * Gives the length of a named lottery's period and the aligned start of the period that holds a
 * given time, all in milliseconds.
 */
#include "server/lottery/LotterySchedule.h"

namespace lumbra::server {

int64_t LotterySchedule::LengthOf(std::string_view name) const {
    if (name == kDailyLottery) {
        return dailyPeriodMs;
    }
    if (name == kWeeklyLottery) {
        return weeklyPeriodMs;
    }
    return 0;
}

int64_t LotterySchedule::AlignedBegin(int64_t nowMs, int64_t lengthMs) {
    // lengthMs must be positive, so the 0 that LengthOf gives for an unknown name must not reach
    // this division.
    const int64_t since = nowMs - kAnchorMs;
    int64_t periods = since / lengthMs;
    // Division rounds toward zero. One millisecond before the anchor, with daily periods, the
    // quotient is 0 and the remainder -1, so the count drops to -1 and the period begins a day
    // before the anchor.
    if (since % lengthMs < 0) {
        --periods;  // floor, also before the anchor
    }
    return kAnchorMs + periods * lengthMs;
}

}  // namespace lumbra::server
