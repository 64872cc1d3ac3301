#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Template.h"
#include "framework/core/callback/LuGameAction.h"

namespace Vrel {

class UControllerBase;

// One window module (the windows sharing a bundle) while it loads and once it is loaded: the
// controllers waiting for it and the assets taken from its bundle, filed by their own names.
struct ULoadData {
    std::string abName;
    std::vector<std::shared_ptr<UControllerBase>> uiObjList;
    std::vector<LuGameAction<>> callback;
    std::map<std::string, engine::Template, std::less<>> templates;
    std::map<std::string, std::string, std::less<>> sprite;
    std::map<std::string, std::string, std::less<>> texture;

    const engine::Template* GetTemplate(std::string_view pName) const;
    const std::string* GetSprite(std::string_view pName) const;
    const std::string* GetTexture(std::string_view pName) const;
    // Files one asset of the bundle under its file name without folder or extension: pictures by
    // their kind, everything else as a template. A template that does not read is logged, naming
    // the bundle and the asset, and left out.
    void File(std::string_view pAssetPath, const std::string& pBytes);
    // Back to empty: lists and maps cleared, the pictures it held let go.
    void Release();
};

}  // namespace Vrel
