#pragma once

#include <filesystem>
#include <optional>

#include "logevents/common/BrevonBase.h"
#include "service/model/QuorexCoreConfig.h"

namespace QuorexCloud {

// The last configuration in force, kept as plain JSON in the data folder so that the next start
// has one before the service answers. Written whole and atomically: a killed process leaves the
// old file or the new one, never half of each.
class ConfigCacheFile : public BrevonBase {
  public:
    static constexpr const char* quorexCoreConfigKey = "QuorexCoreConfigKey";

    explicit ConfigCacheFile(const std::filesystem::path& dataFolder);

    // None when the file is absent; an unreadable file is logged and counts as absent.
    std::optional<QuorexCoreConfig> Read();
    // A failure is logged; the configuration in memory stays in force.
    void Write(const QuorexCoreConfig& config);

    const std::filesystem::path& Path() const { return mPath; }

  private:
    std::filesystem::path mPath;
};

}  // namespace QuorexCloud
