/*
 * Holds the fixed catalogue that tells where each kind of asset lives, how it is packed and which
 * extensions belong to it. The rows are built once, at the first lookup, and never change
 * afterwards, so the references and pointers handed out stay valid. Lookup by sub type gives one
 * row or throws, while lookup by main type gives a list that may be empty.
 */
#include "framework/ui/asset/LoadSheet.h"

#include <stdexcept>
#include <string>

namespace Vrel {
namespace {

// Cuts at each '|' and drops empty pieces: "png|jpg" gives "png" from 0 to 3, then "jpg" from 4 to
// the end. Empty text gives an empty list, and a trailing bar adds nothing.
std::vector<std::string> SplitSheetExt(std::string_view pText) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= pText.size()) {
        const std::size_t bar = pText.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? pText.size() : bar;
        if (end > start) {
            out.emplace_back(pText.substr(start, end - start));
        }
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return out;
}

LoadData SheetRow(AssetMainType pMain, AssetSubType pSub, BundlePackType pPack, std::string pPath,
                  std::string_view pExt) {
    // pPath is copied, not moved, because the last member still reads it and braces initialise
    // from left to right.
    LoadData row{pMain, pSub, pPack, pPath, SplitSheetExt(pExt), "Assets/Game/ArtRes/" + pPath};
    return row;
}

// Several folders and extensions are put together from the LoadSheet constants, so changing one of
// those moves all the rows that use it.
std::vector<LoadData> BuildSheetRows() {
    const std::string t(LoadSheet::kTemplateWord);
    const std::string tExt(LoadSheet::kTemplateExt);
    using M = AssetMainType;
    using S = AssetSubType;
    using P = BundlePackType;
    // Each of the fourteen sub types has one row. A second row for the same sub type would be
    // passed over by the lookup that returns the first match. The order here is also the order in
    // which lookup by main type lists its rows.
    return {
        SheetRow(M::UI, S::UIFont, P::AllFilesInOneBundle, "ui/font", "ttf|asset|fontsettings|mat"),
        SheetRow(M::UI, S::UITexture, P::TopFilesEachBundle, "ui/textures", "png|jpg|tga"),
        SheetRow(M::UI, S::UISprite, P::DirOfDirInOneBundle, "ui/sprites", "png|jpg|tga|spriteatlas"),
        SheetRow(M::UI, S::UIModule, P::DirOfDirInOneBundle, "ui/modules", tExt + "|png|jpg|tga"),
        SheetRow(M::Music, S::MusicBg, P::TopFilesEachBundle, "music/bg", "mp3|ogg|wav"),
        SheetRow(M::Music, S::MusicEffct, P::AllFilesInOneBundle, "music/effect", "mp3|ogg|wav"),
        SheetRow(M::Music, S::MusicSkill, P::AllFilesInOneBundle, "music/skill", "mp3|ogg|wav"),
        SheetRow(M::Music, S::MusicUI, P::AllFilesInOneBundle, "music/ui", "mp3|ogg|wav"),
        SheetRow(M::Charactor, S::Charactor, P::TopFilesEachBundle, "charactor/" + t + "s", tExt),
        SheetRow(M::Fx, S::FxRole, P::TopFilesEachBundle, "fx/role/" + t + "s", tExt),
        SheetRow(M::Fx, S::FxScene, P::TopFilesEachBundle, "fx/scene/" + t + "s", tExt),
        SheetRow(M::Fx, S::FxUI, P::TopFilesEachBundle, "fx/ui/" + t + "s", tExt),
        SheetRow(M::Thing, S::Thing, P::TopFilesEachBundle, "thing/" + t + "s", tExt),
        SheetRow(M::Map, S::Map, P::TopFilesEachBundle, "map/scenes", LoadSheet::kSceneExt),
    };
}

}  // namespace

// LoadHelper appends this text to its cache keys, so two sub types must not share a name. The
// fallback after the switch serves values cast from outside the enum.
std::string_view SubTypeName(AssetSubType pType) {
    switch (pType) {
        case AssetSubType::UIModule:
            return "UIModule";
        case AssetSubType::UISprite:
            return "UISprite";
        case AssetSubType::UITexture:
            return "UITexture";
        case AssetSubType::UIFont:
            return "UIFont";
        case AssetSubType::Charactor:
            return "Charactor";
        case AssetSubType::MusicBg:
            return "MusicBg";
        case AssetSubType::MusicSkill:
            return "MusicSkill";
        case AssetSubType::MusicUI:
            return "MusicUI";
        case AssetSubType::MusicEffct:
            return "MusicEffct";
        case AssetSubType::FxScene:
            return "FxScene";
        case AssetSubType::FxUI:
            return "FxUI";
        case AssetSubType::FxRole:
            return "FxRole";
        case AssetSubType::Map:
            return "Map";
        case AssetSubType::Thing:
            return "Thing";
    }
    return "Unknown";
}

const std::vector<LoadData>& LoadSheet::AllRows() {
    // Immutable after construction: a constant table, not state.
    static const std::vector<LoadData> kRows = BuildSheetRows();
    return kRows;
}

// The reference points into the static table, so callers may keep it.
const LoadData& LoadSheet::GetLoadData(AssetSubType pType) {
    for (const LoadData& row : AllRows()) {
        if (row.subType == pType) {
            return row;
        }
    }
    throw std::invalid_argument("LoadSheet: no row for sub type " + std::to_string(static_cast<int>(pType)));
}

// For UI this gives four rows: font, textures, sprites, modules. The pointers refer to the table's
// own rows and must not be deleted.
std::vector<const LoadData*> LoadSheet::GetLoadData(AssetMainType pType) {
    std::vector<const LoadData*> rows;
    for (const LoadData& row : AllRows()) {
        if (row.mainType == pType) {
            rows.push_back(&row);
        }
    }
    return rows;
}

// Relies on the four Music values standing together in the enum, from MusicBg (6) to MusicEffct
// (9). A sound kind added with a number outside that range would not be recognised until this test
// is widened.
bool LoadSheet::IsSound(AssetSubType pType) {
    const int value = static_cast<int>(pType);
    return value >= 6 && value <= 9;
}

// The same three image extensions that the texture, sprite and module rows list. The comparison is
// case-sensitive, so "icon.PNG" is not taken for an image.
bool LoadSheet::IsImg(std::string_view pPath) {
    return pPath.ends_with("png") || pPath.ends_with("jpg") || pPath.ends_with("tga");
}

}  // namespace Vrel
