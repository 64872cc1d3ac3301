#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/Digest.h"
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

// The digest's two steps, with the buffers and the hashing context kept from one digest to the
// next: a store's entries are digested one by one, then the entries' digests together in key order.
class PlayerDigester {
  public:
    PlayerDigester();

    // Valid until the next call.
    const engine::ByteVector& EntryDigest(std::string_view key, engine::KeyValueStore::ValueKind kind,
                                          std::int64_t number, std::string_view bytes);
    // Begin, Add every entry's digest in key order, End gives the store's digest.
    void Begin();
    void Add(std::string_view key, const engine::ByteVector& entryDigest);
    std::string End();

  private:
    engine::Hasher mHasher;
    std::string mCanonical;
    engine::ByteVector mEntryDigest;
    std::string mCombined;
};

// Follows a store frame by frame: only the entries written since the last refresh are read
// again, and digested again only when their value changed, so a refresh costs what changed,
// not the whole store.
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
    // A key written since the last refresh, with what was written when the store said (a Set or
    // Put), so that it need not be read back; otherwise (a deletion, a copy) it is read.
    struct Written {
        bool known = false;
        engine::KeyValueStore::ValueKind kind = engine::KeyValueStore::ValueKind::Int;
        std::int64_t number = 0;
        std::string bytes;
    };
    using WrittenKeys = std::map<std::string, Written, std::less<>>;
    struct Dirty {
        std::mutex mutex;
        WrittenKeys keys;
        bool all = false;
    };
    // An entry as last digested, to tell a write that changed it from one that put it back.
    struct Kept {
        engine::KeyValueStore::ValueKind kind = engine::KeyValueStore::ValueKind::Int;
        std::int64_t number = 0;
        std::string bytes;
        engine::ByteVector digest;
    };

    // Entries' digests are combined this many at a time, and the combining's state kept after
    // each such run, so a change late in key order combines only what follows it again.
    static constexpr std::size_t kEntriesPerCheckpoint = 8;

    void ReadAll();
    // True when the value differs from the one kept (or none was), which is then replaced.
    bool Keep(const std::string& key, engine::KeyValueStore::ValueKind kind, std::int64_t number,
              std::string&& bytes);
    void NoteChanged(const std::string& key);
    // Combines the entries' digests again from the entry at `from` in key order on.
    void Combine(std::size_t from);

    engine::KeyValueStore& mStore;
    std::shared_ptr<Dirty> mDirty = std::make_shared<Dirty>();
    WrittenKeys mKeys;
    bool mAll = false;
    std::map<std::string, Kept, std::less<>> mEntries;
    PlayerDigester mDigester;
    // The first key (in key order) changed since the digest was last combined.
    std::optional<std::string> mFirstChanged;
    engine::Hasher mCombiner{engine::DigestAlgorithm::Sha256};
    // mCheckpoints[n]: the combining after the first (n + 1) * kEntriesPerCheckpoint entries.
    std::vector<engine::Hasher> mCheckpoints;
    std::string mRun;
    std::string mDigest;
};

}  // namespace lumbra
