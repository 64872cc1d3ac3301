#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "logevents/common/JsonDepth.h"

namespace QuorexCloud {

// Wire and stored records keep their members in declaration order, so the ordered flavour.
using Json = nlohmann::ordered_json;

// Reading JSON builds its tree without recursion, but copying, writing and reading records out of
// it recurse once per level, so a reply of a few hundred kilobytes of '[' would overflow the
// stack. Text from outside is parsed only when it nests no deeper than this; records nest a few
// levels.
inline constexpr std::size_t kMaxJsonDepth = 64;

// Parses JSON that came from outside (a reply, a file); throws like Json::parse, and also for text
// nested deeper than kMaxJsonDepth.
inline Json ParseOutsideJson(std::string_view text) {
    if (JsonNestingDepth(text) > kMaxJsonDepth) {
        throw std::invalid_argument("the JSON nests deeper than " + std::to_string(kMaxJsonDepth) +
                                    " levels");
    }
    return Json::parse(text);
}

namespace json_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

// A JSON number into an integer member. The library's own conversion casts unchecked, which is
// undefined for a float past the member's range (1e300 into an int); here a number that does not
// fit, or has a fraction, is an error.
template <class T>
void ReadInteger(const Json& value, T& field) {
    const auto tooBig = [&value] {
        return std::out_of_range(value.dump() + " does not fit in a " +
                                 std::to_string(std::numeric_limits<T>::digits + std::is_signed_v<T>) +
                                 "-bit " + (std::is_signed_v<T> ? "integer" : "unsigned integer"));
    };
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (!std::in_range<T>(number)) {
            throw tooBig();
        }
        field = static_cast<T>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (!std::in_range<T>(number)) {
            throw tooBig();
        }
        field = static_cast<T>(number);
    } else if (value.is_number_float()) {
        const double number = value.get<double>();
        const double lowest = static_cast<double>(std::numeric_limits<T>::min());
        const double pastHighest = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (!(number >= lowest && number < pastHighest)) {
            throw tooBig();
        }
        if (std::trunc(number) != number) {
            throw std::invalid_argument(value.dump() + " is not a whole number");
        }
        field = static_cast<T>(number);
    } else {
        throw std::invalid_argument("expected a whole number, found " + std::string(value.type_name()));
    }
}

template <class T>
void ReadValue(const Json& value, T& field) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        ReadInteger(value, field);
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) {
            field.reset();
        } else {
            typename T::value_type inner{};
            ReadValue(value, inner);
            field = std::move(inner);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) {
            throw std::invalid_argument("expected an array, found " + std::string(value.type_name()));
        }
        T items;
        items.reserve(value.size());
        for (const Json& item : value) {
            typename T::value_type element{};
            ReadValue(item, element);
            items.push_back(std::move(element));
        }
        field = std::move(items);
    } else {
        value.get_to(field);
    }
}

}  // namespace json_detail

// A record member that is missing or null keeps its default, the way a lenient record reader
// fills an object; a member of the wrong type, or a number that does not fit its member, is an
// error that names the member.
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
        json_detail::ReadValue(*found, field);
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
