/*
 * Puts the bundle loader behind a framework module and ties it to the module states. Bundle calls
 * go straight to the current LoadManager, while asset unloading goes to the caches of the attached
 * world, looked up on every call. The constructor only chooses the folders; the first scan comes
 * with the Init event or SetFolders.
 */
#include "framework/ui/load/AssetManager.h"

#include <exception>

#include "engine/audio/AudioClips.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/plugin/GamePath.h"
#include "framework/ui/bundle/BundleResourceSource.h"

namespace Vrel {

AssetManager::AssetManager() : mLoader(std::make_unique<LoadManager>(DefaultFolders())) {}

AssetManager::~AssetManager() = default;

// Each folder is found on its own: a std::exception from one is logged and leaves that folder at
// its default, and the other is still tried. Without an attached world the built-in folder is left
// unset with no log line.
BundleFolders AssetManager::DefaultFolders() {
    BundleFolders folders;
    try {
        folders.patch = GamePath::patchAssetsPath();
    } catch (const std::exception& error) {
        TLogger::Error(std::string("asset module: no patch folder: ") + error.what());
    }
    if (engine::World* world = LumbraApp::World()) {
        try {
            folders.builtIn = world->Get<engine::Resources>().Root() / BundleResourceSource::kFolderName;
        } catch (const std::exception& error) {
            TLogger::Error(std::string("asset module: no assets folder, so no built-in bundles: ") +
                           error.what());
        }
    }
    return folders;
}

void AssetManager::OnEvent(ModuleState pState) {
    switch (pState) {
        case ModuleState::Init:
        case ModuleState::EnterGame:
            mLoader->Refresh();
            break;
        case ModuleState::Dispose:
            // The loader is emptied but not destroyed, so mLoader stays valid after Dispose.
            mLoader->Clear();
            break;
        case ModuleState::Launch:
            break;
    }
}

// The whole loader is replaced, so a reference taken earlier from Loader() dangles afterwards.
// Refresh is called here because the new loader has missed the Init event.
void AssetManager::SetFolders(BundleFolders pFolders) {
    mLoader = std::make_unique<LoadManager>(std::move(pFolders));
    mLoader->Refresh();
}

void AssetManager::LoadBundleAsync(AssetSubType pSubType, std::string_view pName, BundleCallback pCallback) {
    mLoader->LoadBundle(pSubType, pName, std::move(pCallback));
}

void AssetManager::LoadAssetAsync(AssetSubType pSubType, std::string_view pName, BundleCallback pCallback) {
    mLoader->LoadAsset(pSubType, pName, std::move(pCallback));
}

void AssetManager::DelBundle(AssetSubType pSubType, std::string_view pName) {
    mLoader->DelBundle(pSubType, pName);
}

void AssetManager::DelBundle(IBundleResponse& pResponse) {
    mLoader->DelBundle(pResponse);
}

void AssetManager::UnloadBundleLink(IBundleResponse& pResponse) {
    mLoader->UnloadBundleLink(pResponse);
}

// Returns false without an attached world, the same answer as for an asset that no cache holds.
bool AssetManager::UnloadAsset(const engine::Template& pAsset) {
    engine::World* world = LumbraApp::World();
    return world && world->Get<engine::Resources>().UnloadAsset(pAsset);
}

bool AssetManager::UnloadAsset(const engine::AudioClip& pAsset) {
    engine::World* world = LumbraApp::World();
    return world && world->Get<engine::AudioClips>().UnloadAsset(pAsset);
}

// The result adds up templates and audio clips: 3 of one and 2 of the other give 5.
std::size_t AssetManager::UnloadUnuseAssets() {
    engine::World* world = LumbraApp::World();
    if (!world) {
        return 0;
    }
    return world->Get<engine::Resources>().UnloadUnusedAssets() +
           world->Get<engine::AudioClips>().UnloadUnusedAssets();
}

}  // namespace Vrel
