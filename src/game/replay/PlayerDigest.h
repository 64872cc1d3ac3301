#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"

namespace lumbra {

// The digest of the player state a recording compares: every stored entry, with the identifiers
// the device draws afresh in every run (UUIDs: the device id, event and ledger ids), the social
// identity made once per install and the analytics queue's real-clock stamps read as
// placeholders, since a replay cannot draw or stamp the same.
std::string PlayerStateDigest(const std::vector<engine::KeyValueStore::Entry>& entries);

// Recordings take the player state's digest every this many frames (and at the end), so the
// first difference a replay finds is placed within that many frames: a digest reads the whole
// store, and doing that after every frame that wrote would cost more than the frame itself.
constexpr std::int64_t kDigestEveryFrames = 60;

// Follows a store frame by frame: only the entries written since the last refresh are read
// again, so a refresh costs what changed, not the whole store.
class PlayerDigestWatch {
  public:
    explicit PlayerDigestWatch(engine::KeyValueStore& store);
    ~PlayerDigestWatch();
    PlayerDigestWatch(const PlayerDigestWatch&) = delete;
    PlayerDigestWatch& operator=(const PlayerDigestWatch&) = delete;

    const std::string& Current() const { return mDigest; }
    // True when the digest differs from the one Current() gave before.
    bool Refresh();

  private:
    struct Dirty {
        std::mutex mutex;
        std::set<std::string> keys;
        bool all = false;
    };

    void ReadAll();

    engine::KeyValueStore& mStore;
    std::shared_ptr<Dirty> mDirty = std::make_shared<Dirty>();
    std::map<std::string, std::string> mEntryDigests;
    std::string mDigest;
};

}  // namespace lumbra
