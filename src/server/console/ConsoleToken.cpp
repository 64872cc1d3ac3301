#include "server/console/ConsoleToken.h"

#include "engine/crypto/SecureRandom.h"
#include "engine/storage/Files.h"
#include "server/ServiceCrypto.h"

#include <array>
#include <cstdint>

namespace lumbra::server {

std::string IssueConsoleToken(const std::filesystem::path& file) {
    std::array<std::uint8_t, 32> bytes{};
    engine::FillSecureRandom(bytes.data(), bytes.size());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    for (const std::uint8_t byte : bytes) {
        token += kDigits[byte >> 4];
        token += kDigits[byte & 0x0f];
    }
    engine::WriteFileAtomic(file, token + "\n");
    return token;
}

bool ConsoleTokenMatches(std::string_view expected, std::string_view offered) {
    // Comparing digests of both makes the compare's length fixed, so nothing leaks the token's length
    // or how much of a guess was right.
    return !expected.empty() && DigestsEqual(Sha256(expected), Sha256(offered));
}

}  // namespace lumbra::server
