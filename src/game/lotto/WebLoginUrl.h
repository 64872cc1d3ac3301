#pragma once

#include <string>

namespace lumbra {

// The web login page's address with the player's ids and the way back into the game: every
// query value percent-encoded, so an id or address holding "&", "#", "=" or a space can neither
// add a parameter nor cut the address short. An empty page address gives an empty result.
std::string WebLoginUrl(const std::string& page, const std::string& appId, const std::string& accountId,
                        const std::string& deviceId, const std::string& deepLink);

}  // namespace lumbra
