/*
 * Sorts the files of one window bundle into templates, sprites and textures, and answers lookups
 * by bare name. File decides the map from extension and folder; the getters share one lookup that
 * gives null for an unknown name.
 */
#include "framework/ui/window/ULoadData.h"

#include <exception>
#include <filesystem>

#include "framework/core/log/TLogger.h"

namespace Vrel {
namespace {

// The result points into the map itself, so it dangles once Release clears that map.
template <class Map>
const typename Map::mapped_type* Lookup(const Map& pMap, std::string_view pName) {
    auto found = pMap.find(pName);
    return found == pMap.end() ? nullptr : &found->second;
}

// The match is exact and includes the dot; a file with another extension is parsed as a template.
bool IsPicture(const std::string& pExt) {
    return pExt == ".png" || pExt == ".jpg" || pExt == ".tga";
}

// A module's big pictures sit in a "textures" folder of it; every other picture is a sprite.
bool InTextureFolder(const std::filesystem::path& pPath) {
    // Whole folder names are compared: "shop/textures/bg.png" matches, "shop/textures2/bg.png"
    // does not.
    for (const auto& part : pPath.parent_path()) {
        if (part == "textures") {
            return true;
        }
    }
    return false;
}

}  // namespace

const engine::Template* ULoadData::GetTemplate(std::string_view pName) const {
    return Lookup(templates, pName);
}
const std::string* ULoadData::GetSprite(std::string_view pName) const {
    return Lookup(sprite, pName);
}
const std::string* ULoadData::GetTexture(std::string_view pName) const {
    return Lookup(texture, pName);
}

void ULoadData::File(std::string_view pAssetPath, const std::string& pBytes) {
    const std::filesystem::path path{std::string(pAssetPath)};
    // Only the last extension goes, so "shop/a.b.png" is filed as "a.b". Within one map a later
    // file of the same name replaces the earlier one.
    const std::string name = path.stem().string();
    if (IsPicture(path.extension().string())) {
        (InTextureFolder(path) ? texture : sprite).insert_or_assign(name, pBytes);
        return;
    }
    try {
        // Parse runs before the map is touched, so a failure keeps any earlier template of that
        // name.
        templates.insert_or_assign(name,
                                   engine::Template::Parse(pBytes, abName + ":" + std::string(pAssetPath)));
    } catch (const std::exception& error) {
        TLogger::Error("UI template " + std::string(pAssetPath) + " in bundle " + abName +
                       " does not read: " + error.what());
    }
}

void ULoadData::Release() {
    abName.clear();
    uiObjList.clear();
    callback.clear();
    templates.clear();
    sprite.clear();
    texture.clear();
}

}  // namespace Vrel
