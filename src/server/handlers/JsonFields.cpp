/*
 * Reads JSON for the handlers and returns problems as FieldError values, so that callers can turn
 * the message into a reply without catching exceptions.
 */
#include "server/handlers/JsonFields.h"

namespace lumbra::server {

std::variant<nlohmann::json, FieldError> ParseBody(const std::string& body) {
    try {
        return nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception& error) {
        return FieldError{std::string("body is not valid JSON: ") + error.what()};
    }
}

// There are three outcomes: an empty optional for absent or null, the text for a string, and an
// error for other types. An empty string counts as present, so callers that need content must test
// for it.
std::variant<std::optional<std::string>, FieldError> OptionalString(const nlohmann::json& object,
                                                                    const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        return std::optional<std::string>();
    }
    if (!found->is_string()) {
        return FieldError{std::string("member \"") + name + "\" must be a string or null"};
    }
    return std::optional<std::string>(found->get<std::string>());
}

std::variant<std::optional<int64_t>, FieldError> OptionalInteger(const nlohmann::json& object,
                                                                 const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        return std::optional<int64_t>();
    }
    // The number must be written as an integer: 5 passes, while 5.0 and "5" are errors.
    if (!found->is_number_integer()) {
        return FieldError{std::string("member \"") + name + "\" must be an integer"};
    }
    return std::optional<int64_t>(found->get<int64_t>());
}

}  // namespace lumbra::server
