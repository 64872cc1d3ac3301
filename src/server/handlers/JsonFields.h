#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>

namespace lumbra::server {

struct FieldError {
    std::string message;
};

// Parses a request body that must be JSON of the given shape.
std::variant<nlohmann::json, FieldError> ParseBody(const std::string& body);

// A string member that may be absent or null; any other type is an error naming the member.
std::variant<std::optional<std::string>, FieldError> OptionalString(const nlohmann::json& object,
                                                                    const char* name);
std::variant<std::optional<int64_t>, FieldError> OptionalInteger(const nlohmann::json& object,
                                                                 const char* name);

}  // namespace lumbra::server
