#pragma once

#include <string>
#include <string_view>

namespace Vrel {

// Storage paths: the persistent data folder the program bound (DeviceStorage) and the packaged
// assets folder of the attached world.
class GamePath {
  public:
    static constexpr std::string_view kArtRoot = "Assets/Game/ArtRes";

    // A file in the data folder. The name may come from data, so one that is empty, absolute
    // or climbs out of the folder is refused (engine::StorageError naming it).
    static std::string GetPersistDataPath(std::string_view pFileName);
    static std::string patchAssetsPath();
    static std::string interAssetsPath();
};

}  // namespace Vrel
