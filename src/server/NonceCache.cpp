/*
 * Holds each nonce in two maps, one for lookup and one ordered by expiry, which are changed
 * together under the mutex.
 */
#include "server/NonceCache.h"

namespace lumbra::server {

NonceCache::NonceCache(size_t capacity) : mCapacity(capacity) {}

NonceCache::Outcome NonceCache::Remember(const std::string& nonce, int64_t nowMs, int64_t expiresAtMs) {
    std::lock_guard lock(mMutex);
    // Expired entries go first so that they neither count as replays nor fill the capacity.
    DropExpired(nowMs);
    if (mExpiryByNonce.contains(nonce)) {
        return Outcome::Replayed;
    }
    if (mExpiryByNonce.size() >= mCapacity) {
        return Outcome::Full;
    }
    mExpiryByNonce.emplace(nonce, expiresAtMs);
    mNoncesByExpiry.emplace(expiresAtMs, nonce);
    return Outcome::Accepted;
}

size_t NonceCache::Size() const {
    std::lock_guard lock(mMutex);
    return mExpiryByNonce.size();
}

void NonceCache::DropExpired(int64_t nowMs) {
    // An entry that expires exactly at nowMs is still held.
    while (!mNoncesByExpiry.empty() && mNoncesByExpiry.begin()->first < nowMs) {
        mExpiryByNonce.erase(mNoncesByExpiry.begin()->second);
        mNoncesByExpiry.erase(mNoncesByExpiry.begin());
    }
}

}  // namespace lumbra::server
