/*
 * Starts a session from the default configuration alone and calls done before Start returns; the
 * control data read there is what ControlData hands out.
 */
#include "game/services/LocalSession.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace lumbra {

void LocalSession::Start(const std::string&, const std::string&, const std::string& defaultConfigJson,
                         std::function<void(bool started)> done) {
    try {
        const auto config = nlohmann::json::parse(defaultConfigJson);
        const auto& controlData = config.at("ControlData");
        // Anything but a string becomes an empty text and still counts as started. Invalid JSON or
        // an absent key throws instead and fails the start.
        mControlData = controlData.is_string() ? controlData.get<std::string>() : std::string();
    } catch (const nlohmann::json::exception& error) {
        engine::Log::Error(std::string("Read config from local file error:") + error.what());
        done(false);
        return;
    }
    // Outside the try, so an exception from the callback is not logged as a configuration error.
    done(true);
}

std::int64_t LocalSession::RemoteUtcTimestamp() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace lumbra
