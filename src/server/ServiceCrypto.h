#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lumbra::server {

// The service's own SHA-256 and HMAC-SHA256, straight on OpenSSL's EVP interface. It shares nothing
// with the client's signer on purpose: a fault in one cannot be masked by the same fault in the other.
using Digest256 = std::array<unsigned char, 32>;

Digest256 Sha256(std::string_view data);
Digest256 HmacSha256(std::string_view key, std::string_view data);

std::string LowerHex(const Digest256& digest);

// Accepts upper or lower case; anything but exactly 64 hex digits gives nothing.
std::optional<Digest256> ParseHexDigest(std::string_view hex);

// Constant-time: the time taken does not depend on where the two digests differ.
bool DigestsEqual(const Digest256& a, const Digest256& b);

}  // namespace lumbra::server
