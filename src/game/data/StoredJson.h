#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace lumbra {

// A whole number of a stored JSON record, checked against its range. nlohmann's own conversion
// casts a float such as 1e30 to an integer, which is undefined behaviour, and wraps a number past
// 32 bits; a stored record is outside input, so both are errors naming the member.
inline std::int32_t StoredInt(const nlohmann::json& number, const std::string& member, std::int32_t min,
                              std::int32_t max) {
    if (!number.is_number_integer()) {
        throw std::invalid_argument(member + " is not a whole number");
    }
    // A number past the signed 64-bit range arrives unsigned; no range here reaches that far.
    const bool unsignedHuge =
        number.is_number_unsigned() &&
        number.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const std::int64_t value =
        unsignedHuge ? std::numeric_limits<std::int64_t>::max() : number.get<std::int64_t>();
    if (value < min || value > max) {
        throw std::invalid_argument(member + " is " + number.dump() + ", outside " + std::to_string(min) +
                                    " to " + std::to_string(max));
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace lumbra
