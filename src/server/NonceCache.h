#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lumbra::server {

// Remembers the nonces of accepted requests for as long as their time stamps could still be accepted,
// so a captured request cannot be played again. Memory is bounded: past the capacity new requests are
// refused rather than old nonces forgotten early, which would reopen the replay window.
class NonceCache {
  public:
    enum class Outcome { Accepted, Replayed, Full };

    explicit NonceCache(size_t capacity);

    // Records the nonce until expiresAtMs; expired entries are dropped first.
    Outcome Remember(const std::string& nonce, int64_t nowMs, int64_t expiresAtMs);
    size_t Size() const;

  private:
    void DropExpired(int64_t nowMs);

    const size_t mCapacity;
    mutable std::mutex mMutex;
    std::unordered_map<std::string, int64_t> mExpiryByNonce;
    std::multimap<int64_t, std::string> mNoncesByExpiry;
};

}  // namespace lumbra::server
