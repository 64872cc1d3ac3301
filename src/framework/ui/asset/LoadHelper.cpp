/*
 * Turns an asset's name and kind into the file name of the bundle that holds it. The sheet row for
 * the kind gives the folder, the path is flattened to a lower-case string, and its MD5 digest plus
 * the bundle extension is the result. Two maps in the process context remember finished names and
 * digests. The output depends only on the input and the sheet, so clearing them costs time but
 * changes no name.
 */
#include "framework/ui/asset/LoadHelper.h"

#include <algorithm>
#include <map>

#include "engine/core/ProcessContext.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/tool/AlgorTool.h"
#include "framework/ui/asset/LoadSheet.h"

namespace Vrel {
namespace {

struct LoadHelperCache {
    // std::less<> lets find take a string_view without building a string first.
    std::map<std::string, std::string, std::less<>> abNames;
    std::map<std::string, std::string, std::less<>> digests;
};

LoadHelperCache& NameCache() {
    return engine::ProcessContext::Current().Get<LoadHelperCache>();
}

std::string JoinArtPath(std::string_view pLeft, std::string_view pRight) {
    std::string out(pLeft);
    if (!out.ends_with('/')) {
        out += '/';
    }
    out += pRight;
    return out;
}

bool BundleNameChar(char pChar) {
    return (pChar >= 'a' && pChar <= 'z') || (pChar >= '0' && pChar <= '9') || pChar == '_' || pChar == '-' ||
           pChar == '.';
}

}  // namespace

// The kind is part of the key because the same name under two kinds lies in two folders. A kind
// without a sheet row throws before anything is cached.
std::string LoadHelper::GetAbName(std::string_view pLoadName, AssetSubType pSubType) {
    std::string key(pLoadName);
    key += SubTypeName(pSubType);
    LoadHelperCache& cache = NameCache();
    if (const auto found = cache.abNames.find(key); found != cache.abNames.end()) {
        return found->second;
    }
    const LoadData& row = LoadSheet::GetLoadData(pSubType);
    // When a folder is packed whole, the asset's name plays no part: each MusicUI sound gives the
    // bundle of "Assets/Game/ArtRes/music/ui".
    const std::string source = row.packType == BundlePackType::AllFilesInOneBundle
                                   ? row.assetPath
                                   : JoinArtPath(row.assetPath, pLoadName);
    std::string name = AbNameWithExtention(PathToAbName(source));
    cache.abNames.emplace(std::move(key), name);
    return name;
}

// "ui/textures/Icon.png" loses its extension and becomes "ui_textures_icon", which is then
// digested. Changing any step here changes the file names, so bundles already built under the old
// names would no longer be found.
std::string LoadHelper::PathToAbName(std::string_view pPath) {
    std::string path(pPath);
    if (!path.ends_with(kBundleExt)) {
        const std::size_t dot = path.rfind('.');
        if (dot != std::string::npos && dot != 0) {
            path.resize(dot);
        }
    }
    // Both separators end up as '_', so either path style gives the same digest.
    std::replace(path.begin(), path.end(), '\\', '/');
    std::replace(path.begin(), path.end(), '/', '_');
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return EnMixAbName(path);
}

std::string LoadHelper::AbNameWithExtention(std::string_view pName) {
    std::string name(pName);
    name += '.';
    name += kBundleExt;
    return name;
}

std::string LoadHelper::EnMixAbName(std::string_view pName) {
    LoadHelperCache& cache = NameCache();
    if (const auto found = cache.digests.find(pName); found != cache.digests.end()) {
        return found->second;
    }
    std::string digest = AlgorTool::Md5(pName);
    cache.digests.emplace(std::string(pName), digest);
    return digest;
}

void LoadHelper::ClearCache() {
    LoadHelperCache& cache = NameCache();
    cache.abNames.clear();
    cache.digests.clear();
}

std::string LoadHelper::GetEditorAssetLoadPath(AssetSubType pSubType, std::string_view pName) {
    return JoinArtPath(LoadSheet::GetLoadData(pSubType).assetPath, pName);
}

std::string LoadHelper::ManifestAbName() {
    return AbNameWithExtention(PathToAbName(kManifestName));
}

// Goes on after a bad character so that one call logs them all. An empty name passes.
bool LoadHelper::CheckName(std::string_view pName) {
    bool good = true;
    for (const char c : pName) {
        if (!BundleNameChar(c)) {
            TLogger::Error("文件名字包含特殊字符|" + std::string(pName) + "-->" + std::string(1, c) + "|");
            good = false;
        }
    }
    return good;
}

}  // namespace Vrel
