#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "framework/core/module/LuGameModule.h"
#include "framework/ui/bundle/LoadManager.h"

namespace engine {
class AudioClip;
class Template;
}  // namespace engine

namespace Vrel {

// The asset module (LumbraApp::Asset): the bundle loader as a framework module. Created with
// the attached world's built-in bundle folder and the patch folder; every state that can bring
// new files (its creation, EnterGame) rescans the patch folder and rereads the manifest, so a
// module first used after the game has started still finds its patch files.
class AssetManager : public LuGameModule {
  public:
    AssetManager();
    ~AssetManager() override;

    int priority() const override { return ModulePriorityId::kAsset; }
    void OnEvent(ModuleState pState) override;

    // The folders bundles are read from; the pending loads and cached bundles are dropped.
    void SetFolders(BundleFolders pFolders);

    void LoadBundleAsync(AssetSubType pSubType, std::string_view pName, BundleCallback pCallback);
    // The bundle, with its asset of that name as the response's loadedAsset (none when missing).
    void LoadAssetAsync(AssetSubType pSubType, std::string_view pName, BundleCallback pCallback);
    void DelBundle(AssetSubType pSubType, std::string_view pName);
    void DelBundle(IBundleResponse& pResponse);
    void UnloadBundleLink(IBundleResponse& pResponse);
    // The engine's unloading, in the attached world's caches: one asset is forgotten so that its
    // next load reads it again (false when no cache holds it, or a template is pinned by a plain
    // reference); unused assets are those nothing outside the caches holds. What is held stays
    // valid: callers keep shared ownership. Nothing happens without an attached world.
    bool UnloadAsset(const engine::Template& pAsset);
    bool UnloadAsset(const engine::AudioClip& pAsset);
    // How many assets went.
    std::size_t UnloadUnuseAssets();

    LoadManager& Loader() { return *mLoader; }

    // The built-in folder: "bundles" under the attached world's assets folder.
    static BundleFolders DefaultFolders();

  private:
    std::unique_ptr<LoadManager> mLoader;
};

}  // namespace Vrel
