/*
 * Checks and reads the JSON properties of a template component, throwing std::invalid_argument for
 * a bad one; an absent property yields the fallback.
 */
#include "engine/resources/PropertyReader.h"

namespace engine::property {

using nlohmann::json;

void CheckKeys(const json& properties, std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : properties.items()) {
        // Factories are given the whole component object, whose "type" has already been used to
        // find them.
        if (key == "type") {
            continue;
        }
        bool known = false;
        for (std::string_view name : allowed) {
            known = known || name == key;
        }
        if (!known) {
            throw std::invalid_argument("unknown property \"" + key + "\"");
        }
    }
}

Vec2 ReadVec2(const json& properties, const char* key, Vec2 fallback) {
    const auto found = properties.find(key);
    if (found == properties.end()) {
        return fallback;
    }
    // The size test must come before [0] and [1], which do no bounds check on a const array.
    if (!found->is_array() || found->size() != 2 || !(*found)[0].is_number() || !(*found)[1].is_number()) {
        throw std::invalid_argument(std::string("property \"") + key + "\" must be two numbers");
    }
    return {(*found)[0].get<float>(), (*found)[1].get<float>()};
}

}  // namespace engine::property
