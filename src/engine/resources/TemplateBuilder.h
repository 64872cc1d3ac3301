#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class GameObject;
class Template;
class World;

// Turns a template's node tree into a detached object tree. Nothing is attached to the world and
// no behaviour wakes until the whole tree is built, so a bad node leaves no half-built objects.
class TemplateBuilder {
  public:
    explicit TemplateBuilder(World& world) : mWorld(world) {}
    std::unique_ptr<GameObject> Build(const Template& source);

  private:
    std::unique_ptr<GameObject> BuildNode(const nlohmann::json& node, const std::string& where);
    void ApplyTransform(GameObject& object, const nlohmann::json& transform);
    void AddComponents(GameObject& object, const nlohmann::json& components, const std::string& where);

    World& mWorld;
    const Template* mSource = nullptr;
};

}  // namespace engine
