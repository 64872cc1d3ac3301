#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace QuorexCloud {

// Wire and stored records keep their members in declaration order, so the ordered flavour.
using Json = nlohmann::ordered_json;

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
        found->get_to(field);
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
