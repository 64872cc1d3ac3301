#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "engine/web/WebClient.h"

namespace QuorexCloud {

// Settings of the build that the session needs besides the application id and key (which come
// with Init). None of them has a built-in value.
struct QuorexSettings {
    std::string Url;                   // service base address, ending with "/"
    std::string SandboxUrl;            // used instead when the session is in sandbox mode
    std::string SigningPrefix;         // the six-letter signing scheme prefix shared with the service
    std::filesystem::path DataFolder;  // the application's persistent data folder
    std::shared_ptr<engine::KeyValueStore> Settings;  // the engine's key/value settings
    engine::WebClient* Web = nullptr;                 // the engine's web requests (process session)
    // The application's package identifier, the appId of the attribution and push id bindings.
    std::string PackageIdentifier = "com.lumbra.game";
};

}  // namespace QuorexCloud
