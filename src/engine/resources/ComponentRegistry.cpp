/*
 * Keeps component type names with their factories in a flat list searched front to back.
 */
#include "engine/resources/ComponentRegistry.h"

#include <nlohmann/json.hpp>

namespace engine {

void ComponentRegistry::Register(std::string typeName, Factory factory) {
    // A name registered again gets the new factory, so names stay unique.
    for (auto& [name, existing] : mFactories) {
        if (name == typeName) {
            existing = std::move(factory);
            return;
        }
    }
    mFactories.emplace_back(std::move(typeName), std::move(factory));
}

bool ComponentRegistry::Contains(std::string_view typeName) const {
    return Find(typeName) != nullptr;
}

// The pointer is into the vector: a later Register of a new name may invalidate it.
const ComponentRegistry::Factory* ComponentRegistry::Find(std::string_view typeName) const {
    for (const auto& [name, factory] : mFactories) {
        if (name == typeName) {
            return &factory;
        }
    }
    return nullptr;
}

}  // namespace engine
