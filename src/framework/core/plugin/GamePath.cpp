/*
 * Builds storage paths as strings from the bound data folder or the attached world's resource
 * root.
 */
#include "framework/core/plugin/GamePath.h"

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/tool/DeviceStorage.h"

namespace Vrel {
namespace {
// The same subfolder name under both roots, so patched and packaged assets sit in matching
// folders.
constexpr std::string_view kResFolder = "res";
}

std::string GamePath::GetPersistDataPath(std::string_view pFileName) {
    return engine::ResolveUnder(DeviceStorage::Of().DataDir(), pFileName).string();
}

std::string GamePath::patchAssetsPath() {
    return (DeviceStorage::Of().DataDir() / kResFolder).string();
}

std::string GamePath::interAssetsPath() {
    engine::World* world = LumbraApp::World();
    // The packaged root comes from the world's Resources, so without a world there is no path to
    // give and the call throws.
    if (!world) {
        throw std::runtime_error(
            "GamePath: the packaged assets folder is the attached world's, and none is attached");
    }
    return (world->Get<engine::Resources>().Root() / kResFolder).string();
}

}  // namespace Vrel
