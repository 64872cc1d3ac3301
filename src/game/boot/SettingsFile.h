#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace lumbra {

class SettingsFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The settings of the build. Secrets (the application key and the saver scrambling key) are
// generated on first run and never written to a log.
struct GameSettings {
    std::string appId;
    std::string appKey;  // secret
    std::string attributionKey;
    // What the attribution stand-in answers as the install's conversion data (JSON text).
    std::string attributionConversionData;
    std::string socialLoginAppId;
    std::string serviceUrl;  // empty: the reference service runs in-process
    std::string sandboxUrl;
    std::string signingPrefix;
    std::string saverKey;  // secret
    std::string webLoginUrl;
    std::string deepLinkUrl;
    std::string statisticsUrl;  // empty: the framework's statistics batch is kept, never sent
    // "app key|rewarded ids|interstitial ids" of the advert sources that need no network.
    std::string adDummyParam;
    std::string adFavourParam;
};

// Reads "settings.json" in the data folder, creating it (owner-only) with development values and
// fresh random secrets when it is missing. A setting missing from an existing file is filled with
// its development value and stored, with an error naming the file and the settings; a secret
// missing from it (the application key, signing prefix or saver key, which the service knows
// from the first run) raises SettingsFileError instead, unless the environment supplies it: a new
// one would only make the service refuse every request. A file that is not a JSON object of
// strings raises SettingsFileError naming the file and the setting. A refused file is left as it
// is. `environment` looks up overrides (LUMBRA_SERVICE_URL, LUMBRA_APP_ID, ...); they are not stored.
// The service addresses (serviceUrl, sandboxUrl), when set, must be http(s) base addresses (see
// CheckServiceAddress) and come back with their trailing "/"; a bad one raises SettingsFileError
// naming the file or the environment variable and the setting.
GameSettings LoadGameSettings(const std::filesystem::path& dataDir,
                              const std::function<const char*(const char*)>& environment);

}  // namespace lumbra
