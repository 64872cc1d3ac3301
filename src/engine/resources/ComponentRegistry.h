#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;

// Component types that templates may name, each with a factory that adds the component to an
// object and reads its properties from the template's JSON. A factory throws TemplateError (or any
// std::exception) for a bad property; the builder adds the file and place to the message.
class ComponentRegistry {
  public:
    using Factory = std::function<void(GameObject&, const nlohmann::json& properties)>;

    void Register(std::string typeName, Factory factory);
    bool Contains(std::string_view typeName) const;
    const Factory* Find(std::string_view typeName) const;

  private:
    std::vector<std::pair<std::string, Factory>> mFactories;
};

}  // namespace engine
