/*
 * Keeps two maps, bundle to dependencies and asset path to bundle, and moves them to and from
 * JSON. Parse checks whatever it reads, bundles before assets because an asset may only name a
 * bundle already listed, and ends with a cycle check over the finished graph. Add and AddAsset
 * skip those checks, so a manifest built by hand is first verified when its serialized text is
 * parsed again.
 */
#include "framework/ui/bundle/BundleManifest.h"

#include <nlohmann/json.hpp>

#include "framework/ui/bundle/BundleFile.h"

namespace Vrel {
namespace {

constexpr std::size_t kMaxBundleNameLength = 128;

[[noreturn]] void RefuseManifest(std::string_view pWhere, const std::string& pWhat) {
    throw BundleFormatError("bundle manifest " + std::string(pWhere) + ": " + pWhat);
}

// Open means the bundle is on the current path, Done that everything below it has been walked.
// Unseen must stay first: a map entry created by lookup starts at zero.
enum class ManifestMark { Unseen, Open, Done };

// Depth-first walk with an explicit stack, so a long chain from a file cannot exhaust the stack.
void CheckAcyclic(const std::map<std::string, std::vector<std::string>, std::less<>>& pBundles,
                  std::string_view pWhere) {
    std::map<std::string_view, ManifestMark> marks;
    for (const auto& [root, unused] : pBundles) {
        if (marks[root] != ManifestMark::Unseen) {
            continue;
        }
        // Each element is a bundle and the index of its next dependency to visit. The views point
        // into pBundles, which outlives the walk.
        std::vector<std::pair<std::string_view, std::size_t>> stack{{root, 0}};
        marks[root] = ManifestMark::Open;
        while (!stack.empty()) {
            auto& [name, next] = stack.back();
            const auto found = pBundles.find(name);
            // A dependency that is not itself a listed bundle counts as a leaf here and is not an
            // error.
            if (found == pBundles.end() || next >= found->second.size()) {
                marks[name] = ManifestMark::Done;
                stack.pop_back();
                continue;
            }
            // The index is advanced before the push below, which may move the stack's elements and
            // leave name and next dangling.
            const std::string_view dependency = found->second[next++];
            ManifestMark& mark = marks[dependency];
            // With a needing b and b needing a, a is still Open when b reaches it, so the walk
            // stops. A bundle shared by two others is Done at the second visit and is skipped.
            if (mark == ManifestMark::Open) {
                RefuseManifest(pWhere, "dependency cycle through '" + std::string(dependency) + "'");
            }
            if (mark == ManifestMark::Unseen) {
                mark = ManifestMark::Open;
                stack.emplace_back(dependency, 0);
            }
        }
    }
}

}  // namespace

// "ui_main.mn" passes; "UI.mn" fails on the capitals, "ui/main.mn" on the slash and ".mn" on its
// length.
bool BundleManifest::IsBundleName(std::string_view pName) {
    if (pName.size() <= 3 || pName.size() > kMaxBundleNameLength || !pName.ends_with(".mn") ||
        pName.front() == '.') {
        return false;
    }
    for (const char c : pName) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

BundleManifest BundleManifest::Parse(std::string_view pText, std::string_view pWhere) {
    // With exceptions turned off, bad text comes back as a discarded value, so the caller gets
    // BundleFormatError and not the library's own error.
    const nlohmann::json root = nlohmann::json::parse(pText, nullptr, false);
    if (root.is_discarded()) {
        RefuseManifest(pWhere, "not JSON");
    }
    // contains must come before the lookup, since operator[] on a const object requires the key to
    // exist.
    if (!root.is_object() || !root.contains("bundles") || !root["bundles"].is_object()) {
        RefuseManifest(pWhere, "\"bundles\" must be an object");
    }
    BundleManifest manifest;
    for (const auto& [name, deps] : root["bundles"].items()) {
        if (!IsBundleName(name)) {
            RefuseManifest(pWhere, "bundle name '" + name + "' is not a plain bundle file name");
        }
        if (!deps.is_array()) {
            RefuseManifest(pWhere, "dependencies of '" + name + "' must be a list");
        }
        std::vector<std::string> list;
        for (const auto& dep : deps) {
            // The type is tested first because get_ref throws on a value that is not a string.
            if (!dep.is_string() || !IsBundleName(dep.get_ref<const std::string&>())) {
                RefuseManifest(pWhere, "a dependency of '" + name + "' is not a plain bundle file name");
            }
            list.push_back(dep.get<std::string>());
        }
        manifest.mBundles.emplace(name, std::move(list));
    }
    // A manifest without "assets" is accepted and leaves the asset map empty.
    if (root.contains("assets")) {
        if (!root["assets"].is_object()) {
            RefuseManifest(pWhere, "\"assets\" must be an object");
        }
        for (const auto& [path, bundle] : root["assets"].items()) {
            if (!BundleFile::IsSafeEntryName(path)) {
                RefuseManifest(pWhere, "asset path '" + path + "' is not a safe relative path");
            }
            if (!bundle.is_string() || !manifest.Contains(bundle.get_ref<const std::string&>())) {
                RefuseManifest(pWhere, "asset '" + path + "' names no listed bundle");
            }
            manifest.mAssets.emplace(path, bundle.get<std::string>());
        }
    }
    CheckAcyclic(manifest.mBundles, pWhere);
    return manifest;
}

std::string BundleManifest::Serialize() const {
    nlohmann::json root;
    // Set explicitly so that an empty map is written as {}; left out, the member would be missing
    // and Parse would refuse the text.
    root["bundles"] = nlohmann::json::object();
    for (const auto& [name, deps] : mBundles) {
        root["bundles"][name] = deps;
    }
    root["assets"] = nlohmann::json::object();
    for (const auto& [path, bundle] : mAssets) {
        root["assets"][path] = bundle;
    }
    return root.dump();
}

// Gives the list as stored, without following the dependencies of dependencies. An unknown bundle
// and one that needs nothing both give an empty list; Contains tells them apart.
const std::vector<std::string>& BundleManifest::GetAllDependencies(std::string_view pBundle) const {
    static const std::vector<std::string> kNone;
    const auto found = mBundles.find(pBundle);
    return found == mBundles.end() ? kNone : found->second;
}

// The view points into the stored map, so it must not outlive the manifest or a replacement of
// that asset's entry.
std::string_view BundleManifest::BundleOf(std::string_view pAssetPath) const {
    const auto found = mAssets.find(pAssetPath);
    return found == mAssets.end() ? std::string_view() : std::string_view(found->second);
}

void BundleManifest::Add(std::string pBundle, std::vector<std::string> pDependencies) {
    mBundles.insert_or_assign(std::move(pBundle), std::move(pDependencies));
}

void BundleManifest::AddAsset(std::string pAssetPath, std::string pBundle) {
    mAssets.insert_or_assign(std::move(pAssetPath), std::move(pBundle));
}

}  // namespace Vrel
