#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

// A parsed node tree (an object template or a scene), checked for shape when it is read:
//
//   { "name": "Spin", "active": true, "tag": "UI", "layer": 5,
//     "transform": { "position": [x, y], "rotation": z or [x, y, z], "scale": s or [x, y],
//                    "size": [w, h], "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y] },
//     "components": [ { "type": "Image", ...properties } ],
//     "children": [ ...nodes ] }
//
// Only "name" is required. Component types are checked against the world's registry when the
// template is instantiated.
class Template {
  public:
    // `source` names where the text came from; it prefixes every error message.
    static Template Parse(std::string_view text, std::string source);
    static Template FromJson(const nlohmann::json& root, std::string source);

    const nlohmann::json& Root() const { return *mRoot; }
    const std::string& Source() const { return mSource; }

  private:
    Template(std::shared_ptr<const nlohmann::json> root, std::string source);

    std::shared_ptr<const nlohmann::json> mRoot;
    std::string mSource;
};

}  // namespace engine
