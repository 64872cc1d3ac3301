#pragma once

#include <string_view>
#include <vector>

#include "framework/ui/asset/AssetTypes.h"

namespace Vrel {

// The catalogue of asset kinds. The rows are fixed, so they are built once as constants rather
// than kept as process state.
class LoadSheet {
  public:
    // The engine's reusable object templates and its scenes are both JSON files.
    static constexpr std::string_view kTemplateWord = "template";
    static constexpr std::string_view kTemplateExt = "json";
    static constexpr std::string_view kSceneExt = "json";

    static const LoadData& GetLoadData(AssetSubType pType);
    static std::vector<const LoadData*> GetLoadData(AssetMainType pType);
    // Every row in registration order.
    static const std::vector<LoadData>& AllRows();

    static bool IsUIModule(AssetSubType pType) { return pType == AssetSubType::UIModule; }
    static bool IsUISprite(AssetSubType pType) { return pType == AssetSubType::UISprite; }
    static bool IsUITexture(AssetSubType pType) { return pType == AssetSubType::UITexture; }
    static bool IsMap(AssetSubType pType) { return pType == AssetSubType::Map; }
    static bool IsSound(AssetSubType pType);
    static bool IsImg(std::string_view pPath);
};

}  // namespace Vrel
