#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"

namespace lumbra {

// The digest of the player state a recording compares: every stored entry, with the identifiers
// the device draws afresh in every run (UUIDs: the device id, event and ledger ids), the social
// identity made once per install and the analytics queue's real-clock stamps read as
// placeholders, since a replay cannot draw or stamp the same.
std::string PlayerStateDigest(const std::vector<engine::KeyValueStore::Entry>& entries);

// Follows a store frame by frame: the digest is read again only after the store changed.
class PlayerDigestWatch {
  public:
    explicit PlayerDigestWatch(const engine::KeyValueStore& store);

    const std::string& Current() const { return mDigest; }
    // True when the digest differs from the one Current() gave before.
    bool Refresh();

  private:
    const engine::KeyValueStore& mStore;
    std::uint64_t mChanges;
    std::string mDigest;
};

}  // namespace lumbra
