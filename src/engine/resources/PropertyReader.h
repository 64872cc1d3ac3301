#pragma once

#include <array>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Math.h"

// Readers for a template component's properties. Each error names the property, so that the
// template builder's message (which adds the file and place) says exactly what is wrong.
namespace engine::property {

// Throws for any key other than "type" that is not in `allowed`: a misspelt property would
// otherwise be ignored without a word.
void CheckKeys(const nlohmann::json& properties, std::initializer_list<std::string_view> allowed);

// The property as T, or `fallback` when it is absent.
template <class T>
T Read(const nlohmann::json& properties, const char* key, T fallback) {
    const auto found = properties.find(key);
    if (found == properties.end()) {
        return fallback;
    }
    try {
        return found->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::invalid_argument(std::string("property \"") + key + "\" has the wrong type");
    }
}

// A property written as [x, y].
Vec2 ReadVec2(const nlohmann::json& properties, const char* key, Vec2 fallback);

// A property naming one of `choices`; the error lists the names it accepts.
template <class E, std::size_t N>
E ReadChoice(const nlohmann::json& properties, const char* key, E fallback,
             const std::array<std::pair<std::string_view, E>, N>& choices) {
    const std::string name = Read<std::string>(properties, key, "");
    if (name.empty() && !properties.contains(key)) {
        return fallback;
    }
    for (const auto& [choiceName, value] : choices) {
        if (choiceName == name) {
            return value;
        }
    }
    std::string known;
    for (const auto& choice : choices) {
        known += (known.empty() ? "" : ", ") + std::string(choice.first);
    }
    throw std::invalid_argument(std::string("property \"") + key + "\": \"" + name + "\" is not one of " +
                                known);
}

}  // namespace engine::property
