#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vrel {

enum class AssetMainType { Charactor = 1, Music = 2, Fx = 3, Map = 4, Thing = 5, UI = 6 };

enum class AssetSubType {
    UIModule = 1,
    UISprite = 2,
    UITexture = 3,
    UIFont = 4,
    Charactor = 5,
    MusicBg = 6,
    MusicSkill = 7,
    MusicUI = 8,
    MusicEffct = 9,
    FxScene = 10,
    FxUI = 11,
    FxRole = 12,
    Map = 13,
    Thing = 14,
};

enum class BundlePackType : std::uint8_t {
    TopFilesInOneBundle = 1,
    TopFilesEachBundle = 2,
    DirOfDirInOneBundle = 4,
    AllFilesInOneBundle = 8,
};

std::string_view SubTypeName(AssetSubType pType);

// One catalogue row: where a kind of asset lives under the art root and how it is packed.
struct LoadData {
    AssetMainType mainType;
    AssetSubType subType;
    BundlePackType packType;
    std::string path;
    std::vector<std::string> ext;
    std::string assetPath;
};

}  // namespace Vrel
