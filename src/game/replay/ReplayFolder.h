#pragma once

#include <filesystem>

namespace lumbra {

// A fresh owner-only folder in the system's temporary folder for one replay's data, removed with
// everything in it when the replay ends, so a replay never touches a player's own data folder.
class ReplayFolder {
  public:
    ReplayFolder();
    ~ReplayFolder();
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

  private:
    std::filesystem::path mPath;
};

}  // namespace lumbra
