/*
 * Turns resource paths into texts and parsed templates. A load asks the source first, if one is
 * set, and falls back to Locate, which looks under a mounted folder or the assets root. Templates
 * then stay in a cache keyed by the path as written, where a pin or an outside holder keeps
 * UnloadUnusedAssets from dropping them. Changing the root or the source empties that cache,
 * pinned entries included, so both belong before the first LoadTemplate.
 */
#include "engine/resources/Resources.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/resources/TemplateError.h"
#include "engine/storage/Files.h"
#include "engine/storage/Paths.h"
#include "engine/storage/StorageError.h"

namespace engine {

Resources::Resources(World&) {}

void Resources::SetRoot(std::filesystem::path assetsFolder) {
    mRoot = std::move(assetsFolder);
    // Plain references handed out by LoadTemplate end here, while shared holders keep their
    // template alive. Mounts are left as they are.
    mTemplates.clear();
    mSource.reset();
    if (const ProcessContext* context = ProcessContext::TryCurrent()) {
        if (const auto* factory = context->Find<ResourceSourceFactory>(); factory && factory->make) {
            // The factory may answer null, which leaves mSource empty and loading to the folders
            // alone.
            mSource = factory->make(*mRoot);
        }
    }
}

void Resources::SetSource(std::unique_ptr<ResourceSource> source) {
    mSource = std::move(source);
    mTemplates.clear();
}

const std::filesystem::path& Resources::Root() {
    if (!mRoot) {
        const AssetsSearch search = FindProgramAssets();
        if (!search.found) {
            throw StorageError("Resources: none was set, and " + search.Failure());
        }
        mRoot = *search.found;
    }
    return *mRoot;
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path,
                                                       std::initializer_list<std::string_view> extensions) {
    std::filesystem::path base;
    try {
        const std::size_t slash = path.find('/');
        // For "pics/cat" the mount looked up is "pics", and "cat" resolves under its folder; a
        // path with no slash, or whose first part is not mounted, goes to the root.
        const auto mount =
            slash == std::string_view::npos ? mMounts.end() : mMounts.find(path.substr(0, slash));
        base = mount != mMounts.end() ? ResolveUnder(mount->second, path.substr(slash + 1))
                                      : ResolveUnder(Root(), path);
    } catch (const StorageError& e) {
        Log::Error(std::string("Resources: refused \"") + std::string(path) + "\": " + e.what());
        return std::nullopt;
    }
    for (std::string_view extension : extensions) {
        std::filesystem::path candidate = base;
        // Appended rather than replaced, so "v1.2" with ".json" gives "v1.2.json". The first
        // extension that names a regular file wins.
        candidate += std::string(extension);
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void Resources::Mount(std::string name, std::filesystem::path folder) {
    mMounts.insert_or_assign(std::move(name), std::move(folder));
}

std::optional<std::filesystem::path> Resources::MountedFolder(std::string_view name) const {
    const auto found = mMounts.find(name);
    if (found == mMounts.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (mSource) {
        if (auto text = mSource->Read(path, {".txt", ".json", ".csv", ""})) {
            return text;
        }
    }
    const auto file = Locate(path, {".txt", ".json", ".csv", ""});
    if (!file) {
        return std::nullopt;
    }
    return ReadFile(*file);
}

Resources::CachedTemplate& Resources::Cache(std::string_view path) {
    if (const auto cached = mTemplates.find(path); cached != mTemplates.end()) {
        return cached->second;
    }
    // Anything thrown from here on leaves the cache untouched, so a later call tries the file
    // again.
    std::shared_ptr<const Template> parsed;
    if (mSource) {
        if (const auto text = mSource->Read(path, {".json"})) {
            parsed = std::make_shared<const Template>(Template::Parse(*text, mSource->Describe(path)));
        }
    }
    if (!parsed) {
        const auto file = Locate(path, {".json"});
        if (!file) {
            throw TemplateError(std::string(path) + ": no such template under " + Root().string());
        }
        std::string text;
        try {
            text = ReadFile(*file);
        } catch (const StorageError& e) {
            throw TemplateError(std::string(path) + ": " + e.what());
        }
        parsed = std::make_shared<const Template>(Template::Parse(text, file->string()));
    }
    // A map entry stays put while others come and go, so the returned reference is good until this
    // entry is erased.
    return mTemplates.emplace(std::string(path), CachedTemplate{std::move(parsed)}).first->second;
}

std::shared_ptr<const Template> Resources::LoadTemplateShared(std::string_view path) {
    return Cache(path).asset;
}

const Template& Resources::LoadTemplate(std::string_view path) {
    CachedTemplate& cached = Cache(path);
    cached.pinned = true;
    return *cached.asset;
}

bool Resources::UnloadAsset(const Template& asset) {
    // Matched by address: a copy of a cached template is not found.
    const auto found = std::find_if(mTemplates.begin(), mTemplates.end(),
                                    [&](const auto& entry) { return entry.second.asset.get() == &asset; });
    if (found == mTemplates.end() || found->second.pinned) {
        return false;
    }
    // If the cache held the last share, `asset` itself is destroyed here and must not be used
    // afterwards.
    mTemplates.erase(found);
    return true;
}

std::size_t Resources::UnloadUnusedAssets() {
    // A use count of 1 is the cache's own share.
    return std::erase_if(mTemplates, [](const auto& entry) {
        return !entry.second.pinned && entry.second.asset.use_count() == 1;
    });
}

}  // namespace engine
