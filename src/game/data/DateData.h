#pragma once

#include <cstdint>

namespace lumbra {

// Today's date checks; dates are days of the year (1-366).
struct DateData {
    std::int32_t InstallDate = 0;
    std::int32_t LastLoginDate = 0;
    std::int32_t Year = 0;
    std::int32_t DateToday = 0;
    bool IsNewDay = false;
};

}  // namespace lumbra
