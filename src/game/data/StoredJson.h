#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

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

// A stored record, made by `read` from the parsed text. A text that is not JSON, or a member that
// is missing, of another type (nlohmann's errors) or fails a check (std::invalid_argument) gives
// no record and the error that names it.
template <class Read>
auto ReadStoredRecord(std::string_view text, std::string& error, Read read)
    -> std::optional<std::invoke_result_t<Read, const nlohmann::json&>> {
    try {
        return read(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& failure) {
        error = failure.what();
    } catch (const std::invalid_argument& failure) {
        error = failure.what();
    }
    return std::nullopt;
}

}  // namespace lumbra
