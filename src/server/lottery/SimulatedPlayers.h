#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumbra::server {

// The other players the reference service pretends to have, so that draws have rivals and the
// winner list has names and faces. Avatars are small PNGs the service makes itself.
struct SimulatedPlayers {
    static std::size_t Count();
    static const std::string& Name(std::size_t index);
    // A 64x64 PNG for avatar `index` (any value: it wraps); the same index always gives the same
    // picture.
    static std::vector<std::uint8_t> AvatarPng(std::size_t index);
    // The avatar a real account without a picture of its own gets.
    static std::size_t AvatarOfAccount(const std::string& accountId);
};

}  // namespace lumbra::server
