/*
 * Builds game objects from a checked template, depth first. Each node becomes an object with its
 * own fields and transform, then gets its components through the factories in the world's
 * registry, then its children, each finished before it is adopted. The `where` string follows the
 * descent so that a failing component can be named by its place. Ownership passes upwards by
 * unique_ptr, so an exception frees the part built so far.
 */
#include "engine/resources/TemplateBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "engine/resources/TemplateError.h"

namespace engine {
namespace {

using nlohmann::json;

Vec3 ReadVec3(const json& value, Vec3 fallback) {
    // A lone number is a z value: a rotation of 90 sets z and leaves x and y at the fallback.
    if (value.is_number()) {
        return {fallback.x, fallback.y, value.get<float>()};
    }
    Vec3 result = fallback;
    result.x = value[0].get<float>();
    result.y = value[1].get<float>();
    // With two numbers z stays at the fallback, so a scale of [2, 3] becomes (2, 3, 1).
    if (value.size() > 2) {
        result.z = value[2].get<float>();
    }
    return result;
}

Vec2 ReadVec2(const json& value) {
    return {value[0].get<float>(), value[1].get<float>()};
}

}  // namespace

std::unique_ptr<GameObject> TemplateBuilder::Build(const Template& source) {
    // Kept for AddComponents, which puts the template's source name in its errors.
    mSource = &source;
    return BuildNode(source.Root(), "");
}

std::unique_ptr<GameObject> TemplateBuilder::BuildNode(const json& node, const std::string& where) {
    auto object = std::make_unique<GameObject>(mWorld, node.at("name").get<std::string>());
    object->mActiveSelf = node.value("active", true);
    if (const auto tag = node.find("tag"); tag != node.end()) {
        object->SetTag(tag->get<std::string>());
    }
    object->SetLayer(node.value("layer", 0));
    if (const auto transform = node.find("transform"); transform != node.end()) {
        ApplyTransform(*object, *transform);
    }
    if (const auto components = node.find("components"); components != node.end()) {
        // Components come before children, so a factory cannot find this node's children on the
        // object yet.
        AddComponents(*object, *components, where + "/components");
    }
    if (const auto children = node.find("children"); children != node.end()) {
        for (std::size_t i = 0; i < children->size(); ++i) {
            object->AdoptChild(BuildNode((*children)[i], where + "/children/" + std::to_string(i)));
        }
    }
    return object;
}

void TemplateBuilder::ApplyTransform(GameObject& object, const json& transform) {
    Transform& t = object.GetTransform();
    if (const auto v = transform.find("position"); v != transform.end()) {
        t.SetLocalPosition(ReadVec3(*v, {}));
    }
    if (const auto v = transform.find("rotation"); v != transform.end()) {
        t.SetLocalEulerAngles(ReadVec3(*v, {}));
    }
    if (const auto v = transform.find("scale"); v != transform.end()) {
        // Handled here because ReadVec3 would put a lone number in z alone; a scale of 2 means (2,
        // 2, 2).
        if (v->is_number()) {
            const float s = v->get<float>();
            t.SetLocalScale({s, s, s});
        } else {
            t.SetLocalScale(ReadVec3(*v, {1, 1, 1}));
        }
    }
    if (const auto v = transform.find("size"); v != transform.end()) {
        t.SetSizeDelta(ReadVec2(*v));
    }
    if (const auto v = transform.find("anchorMin"); v != transform.end()) {
        t.SetAnchorMin(ReadVec2(*v));
    }
    if (const auto v = transform.find("anchorMax"); v != transform.end()) {
        t.SetAnchorMax(ReadVec2(*v));
    }
    if (const auto v = transform.find("pivot"); v != transform.end()) {
        t.SetPivot(ReadVec2(*v));
    }
}

void TemplateBuilder::AddComponents(GameObject& object, const json& components, const std::string& where) {
    for (std::size_t i = 0; i < components.size(); ++i) {
        const json& component = components[i];
        const std::string at = where + "/" + std::to_string(i);
        const std::string type = component.at("type").get<std::string>();
        const ComponentRegistry::Factory* factory = mWorld.Components().Find(type);
        if (!factory) {
            throw TemplateError(mSource->Source() + ": " + at + ": unknown component type \"" + type + "\"");
        }
        // Whatever std::exception a factory throws leaves as a TemplateError with file, place and
        // type in front, as in "Main.json: /children/0/components/1 (Image): ...".
        try {
            (*factory)(object, component);
        } catch (const std::exception& e) {
            throw TemplateError(mSource->Source() + ": " + at + " (" + type + "): " + e.what());
        }
    }
}

}  // namespace engine
