/*
 * Keeps the total and the per-address counts in step under one mutex; each successful TryAdmit
 * needs exactly one matching Release.
 */
#include "server/ClientAdmission.h"

namespace lumbra::server {

bool ClientAdmission::TryAdmit(const std::string& address) {
    std::lock_guard lock(mMutex);
    if (mOpen >= mTotal) {
        return false;
    }
    size_t& count = mByAddress[address];
    if (count >= mPerClient) {
        return false;
    }
    ++count;
    ++mOpen;
    return true;
}

void ClientAdmission::Release(const std::string& address) {
    std::lock_guard lock(mMutex);
    const auto found = mByAddress.find(address);
    if (found == mByAddress.end()) {
        return;
    }
    --mOpen;
    // Dropping the entry at zero keeps the map from growing with each address ever seen.
    if (--found->second == 0) {
        mByAddress.erase(found);
    }
}

size_t ClientAdmission::Open() const {
    std::lock_guard lock(mMutex);
    return mOpen;
}

}  // namespace lumbra::server
