#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace QuorexCloud {

// Wire and stored records keep their members in declaration order, so the ordered flavour.
using Json = nlohmann::ordered_json;

// A whole number that fits T. nlohmann's own conversion casts a float such as 1e30 to an integer,
// which is undefined behaviour, and wraps a number past T's range; both come from outside (a
// reply, a cached record), so both are errors. A float with no fraction (5.0) is still a number.
template <class T>
T WholeNumber(const Json& number) {
    using Limits = std::numeric_limits<T>;
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(Limits::max())) {
            return static_cast<T>(value);
        }
    } else if (number.is_number_integer()) {
        const auto value = number.get<std::int64_t>();
        if (std::cmp_greater_equal(value, Limits::min()) && std::cmp_less_equal(value, Limits::max())) {
            return static_cast<T>(value);
        }
    } else if (number.is_number_float()) {
        const double value = number.get<double>();
        // Both ends are exact as doubles: [-2^(n-1), 2^(n-1)) signed, [0, 2^n) unsigned.
        const double below = static_cast<double>(Limits::min());
        const double above = 2.0 * static_cast<double>(Limits::max() / 2 + 1);
        if (value == std::trunc(value) && value >= below && value < above) {
            return static_cast<T>(value);
        }
    } else {
        throw std::invalid_argument("expected a whole number, found " + std::string(number.type_name()));
    }
    throw std::invalid_argument(number.dump() + " is not a whole number from " +
                                std::to_string(Limits::min()) + " to " + std::to_string(Limits::max()));
}

// A record member that is missing or null keeps its default, the way a lenient record reader
// fills an object; a member of the wrong type is an error that names the member.
template <class T>
void ReadField(const Json& object, std::string_view name, T& field) {
    if (!object.is_object()) {
        throw std::invalid_argument("expected a JSON object, found " + std::string(object.type_name()));
    }
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        return;
    }
    try {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            field = WholeNumber<T>(*found);
        } else {
            found->get_to(field);
        }
    } catch (const std::exception& error) {
        throw std::invalid_argument(std::string(name) + ": " + error.what());
    }
}

// An absent string travels as null; this system keeps "absent" as the empty string.
inline Json StringOrNull(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}
inline Json StringOrNull(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

}  // namespace QuorexCloud

namespace nlohmann {

// Lets ReadField fill optional members: null becomes "absent".
template <class T>
struct adl_serializer<std::optional<T>> {
    template <class J>
    static void from_json(const J& json, std::optional<T>& value) {
        if (json.is_null()) {
            value.reset();
        } else {
            value = json.template get<T>();
        }
    }
    template <class J>
    static void to_json(J& json, const std::optional<T>& value) {
        if (value) {
            json = *value;
        } else {
            json = nullptr;
        }
    }
};

}  // namespace nlohmann
