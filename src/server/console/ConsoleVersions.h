#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumbra::server {

class ServiceStore;

// Every configuration the console saved, in a table of its own in the service's database. The
// service loads its configuration file at every start, which would quietly undo the designers'
// edits; so a start on the same file serves the console's latest version again, while a changed
// file (someone edited it on purpose) is served as it is.
class ConsoleVersions {
  public:
    // Remembers a digest of the configuration the service has just loaded from its file.
    ConsoleVersions(ServiceStore& store, std::string appId);

    // Serves the latest saved version again when it was made over the same file; answers its
    // control-data version, or nothing when the file's configuration stays.
    std::optional<std::string> RestoreLatest(int64_t nowMs);
    void Record(const std::string& configJson, const std::string& version, int64_t nowMs);

  private:
    ServiceStore& mStore;
    std::string mAppId;
    std::string mFileDigest;
};

}  // namespace lumbra::server
