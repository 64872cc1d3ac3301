#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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

// The player state's digest is the sum, modulo 2^256, of every entry's SHA-256 (over its key and
// canonical value) read as a big-endian number: a sum does not depend on the entries' order, so
// an entry that changes takes its old digest out and its new one in, and the rest of the store is
// not read again.
class DigestSum {
  public:
    void Add(const engine::ByteVector& digest);
    void Subtract(const engine::ByteVector& digest);
    // Lower-case hexadecimal, 64 digits, most significant first.
    std::string Hex() const;

  private:
    // Least significant word first.
    std::array<std::uint64_t, 4> mWords{};
};

// Digests one entry, with the buffer and the hashing context kept from one entry to the next.
class PlayerDigester {
  public:
    PlayerDigester();

    // Valid until the next call.
    const engine::ByteVector& EntryDigest(std::string_view key, engine::KeyValueStore::ValueKind kind,
                                          std::int64_t number, std::string_view bytes);

  private:
    engine::Hasher mHasher;
    std::string mCanonical;
    engine::ByteVector mEntryDigest;
};

// Follows a store frame by frame: only the entries written since the last refresh are read
// again, digested again only when their value changed, and their digests swapped in the sum, so a
// refresh costs what changed, not the whole store.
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

    void ReadAll();
    // True when the value differs from the one kept (or none was), which is then replaced.
    bool Keep(const std::string& key, engine::KeyValueStore::ValueKind kind, std::int64_t number,
              std::string&& bytes);

    engine::KeyValueStore& mStore;
    std::shared_ptr<Dirty> mDirty = std::make_shared<Dirty>();
    WrittenKeys mKeys;
    bool mAll = false;
    std::map<std::string, Kept, std::less<>> mEntries;
    PlayerDigester mDigester;
    DigestSum mSum;
    std::string mDigest;
};

}  // namespace lumbra
