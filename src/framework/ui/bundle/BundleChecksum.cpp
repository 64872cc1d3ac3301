/*
 * Hashes a byte string to 64 bits. Inputs of 32 bytes or more run through four lanes that are then
 * merged, shorter ones start from a constant; the length, the leftover bytes and a final mixing
 * follow. The result is stored in bundle headers, so changing a constant, a rotation or the order
 * of steps makes files already written fail their check.
 */
#include "framework/ui/bundle/BundleChecksum.h"

#include <bit>
#include <cstring>

namespace Vrel {
namespace {

constexpr std::uint64_t kPrime1 = 11400714785074694791ULL;
constexpr std::uint64_t kPrime2 = 14029467366897019727ULL;
constexpr std::uint64_t kPrime3 = 1609587929392839161ULL;
constexpr std::uint64_t kPrime4 = 9650029242287828579ULL;
constexpr std::uint64_t kPrime5 = 2870177450012600261ULL;

// memcpy reads from any alignment, and the swap on big-endian machines keeps the digest the same
// on every machine. The caller must have eight bytes left.
std::uint64_t ReadLe64(const char* pAt) {
    std::uint64_t value = 0;
    std::memcpy(&value, pAt, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
    }
    return value;
}

std::uint32_t ReadLe32(const char* pAt) {
    std::uint32_t value = 0;
    std::memcpy(&value, pAt, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap32(value);
    }
    return value;
}

std::uint64_t Round(std::uint64_t pAcc, std::uint64_t pInput) {
    pAcc += pInput * kPrime2;
    pAcc = std::rotl(pAcc, 31);
    return pAcc * kPrime1;
}

std::uint64_t Merge(std::uint64_t pAcc, std::uint64_t pLane) {
    pAcc ^= Round(0, pLane);
    return pAcc * kPrime1 + kPrime4;
}

}  // namespace

std::uint64_t BundleChecksum(std::string_view pData) {
    const char* at = pData.data();
    const char* const end = at + pData.size();
    std::uint64_t hash = 0;
    if (pData.size() >= 32) {
        // Unsigned arithmetic wraps modulo 2^64, so 0 - kPrime1 is well defined.
        std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
        for (; end - at >= 32; at += 32) {
            for (int i = 0; i < 4; ++i) {
                lanes[i] = Round(lanes[i], ReadLe64(at + 8 * i));
            }
        }
        hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
               std::rotl(lanes[3], 18);
        for (const std::uint64_t lane : lanes) {
            hash = Merge(hash, lane);
        }
    } else {
        hash = kPrime5;
    }
    // Of 45 bytes the lanes took 32; the 13 left go in as one group of eight, one of four and one
    // single byte.
    hash += pData.size();
    for (; end - at >= 8; at += 8) {
        hash ^= Round(0, ReadLe64(at));
        hash = std::rotl(hash, 27) * kPrime1 + kPrime4;
    }
    if (end - at >= 4) {
        hash ^= static_cast<std::uint64_t>(ReadLe32(at)) * kPrime1;
        hash = std::rotl(hash, 23) * kPrime2 + kPrime3;
        at += 4;
    }
    for (; at < end; ++at) {
        // Without the unsigned cast a byte from 0x80 up could be sign-extended and change the
        // hash.
        hash ^= static_cast<std::uint64_t>(static_cast<unsigned char>(*at)) * kPrime5;
        hash = std::rotl(hash, 11) * kPrime1;
    }
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

}  // namespace Vrel
