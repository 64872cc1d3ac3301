#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/WorldSubsystem.h"
#include "engine/resources/ResourceSource.h"
#include "engine/resources/Template.h"

namespace engine {

class World;

// Built-in resources loaded by path from the packaged assets folder, as a Unity-style engine's
// Resources.Load does: paths are relative, use '/', and leave out the extension
// ("Config/Trovana", "panels/MainPanel"). Paths that try to leave the folder are refused.
class Resources : public WorldSubsystem {
  public:
    explicit Resources(World& world);

    // Must be set before the first load unless the program runs from inside the build tree,
    // where the nearest "assets" folder above it is used.
    // The process's ResourceSourceFactory, if any, then picks the source for that folder.
    void SetRoot(std::filesystem::path assetsFolder);
    // Texts and templates are asked of `source` first (none: the folder alone).
    void SetSource(std::unique_ptr<ResourceSource> source);
    bool HasSource() const { return mSource != nullptr; }
    const std::filesystem::path& Root();

    // The file for a resource path with one of the given extensions, if it exists.
    std::optional<std::filesystem::path> Locate(std::string_view path,
                                                std::initializer_list<std::string_view> extensions);

    // Paths "<name>/..." then resolve under `folder` instead of the assets folder: files the program
    // makes while it runs (downloaded pictures), found like any asset. A later mount of the same
    // name replaces the earlier one.
    void Mount(std::string name, std::filesystem::path folder);
    std::optional<std::filesystem::path> MountedFolder(std::string_view name) const;

    // A text asset (".txt", ".json", ".csv" or no extension); nothing when there is none.
    std::optional<std::string> LoadText(std::string_view path);
    // An object template or scene (".json"), parsed once and shared with the cache: it stays valid
    // while held, whatever is unloaded meanwhile. Throws TemplateError naming the path when the
    // file is missing or broken.
    std::shared_ptr<const Template> LoadTemplateShared(std::string_view path);
    // The same for a caller that keeps a plain reference: the template is pinned, kept while the
    // root and source stay, and never unloaded.
    const Template& LoadTemplate(std::string_view path);

    // Forgets the cache's copy of the template, so the next load reads its file again; holders
    // keep theirs. False when the cache does not hold it, or holds it pinned.
    bool UnloadAsset(const Template& asset);
    // Forgets every cached template that nobody else holds and nothing pinned; how many went.
    std::size_t UnloadUnusedAssets();
    std::size_t CachedTemplateCount() const { return mTemplates.size(); }

  private:
    std::optional<std::filesystem::path> mRoot;
    std::unique_ptr<ResourceSource> mSource;
    std::map<std::string, std::filesystem::path, std::less<>> mMounts;
    struct CachedTemplate {
        std::shared_ptr<const Template> asset;
        bool pinned = false;
    };
    CachedTemplate& Cache(std::string_view path);

    std::map<std::string, CachedTemplate, std::less<>> mTemplates;
};

}  // namespace engine
