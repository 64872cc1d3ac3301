/*
 * Turns stored entries into one digest and keeps it current as the store is written. Each entry
 * becomes canonical text, is hashed, and its hash is added to a four-word sum. PlayerStateDigest
 * does this once over a list, while PlayerDigestWatch keeps each entry beside its hash so that a
 * changed value can be taken out and put back in. The store's listener only notes writes under a
 * mutex, and Refresh collects the notes and does the digesting. Both routes go through
 * EntryDigest, so equal entries give equal text.
 */
#include "game/replay/PlayerDigest.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>

#include "engine/crypto/Hex.h"

namespace lumbra {
namespace {

// Made once per install from a random draw; a replay's own differs.
constexpr std::array<std::string_view, 1> kDrawnPerInstall{"sdk.socialIdentity"};

// The cast is needed because isxdigit has no defined result for a negative char, which a byte from
// 0x80 up can be.
bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// 8-4-4-4-12 hexadecimal digits starting at `at`.
bool IsUuidAt(std::string_view text, std::size_t at) {
    constexpr std::array<std::size_t, 5> groups{8, 4, 4, 4, 12};
    std::size_t i = at;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t n = 0; n < groups[g]; ++n, ++i) {
            // Text that ends inside a group is no match, so the caller may pass a start close to
            // the end.
            if (i >= text.size() || !IsHex(text[i])) {
                return false;
            }
        }
        if (g + 1 < groups.size()) {
            // Four dashes join the five groups: 32 digits and 4 dashes make the 36 characters the
            // caller skips.
            if (i >= text.size() || text[i] != '-') {
                return false;
            }
            ++i;
        }
    }
    return true;
}

// The analytics queue stamps each event with the service client's clock, which follows the real
// clock of the machine, not the game's.
constexpr std::array<std::string_view, 2> kRealClockStamps{"\"EventTime\":", "\"LocalTime\":"};

// Gives the length of the label found at `at`, quotes and colon included, or 0 when there is none.
std::size_t StampAt(std::string_view text, std::size_t at) {
    for (std::string_view stamp : kRealClockStamps) {
        if (text.substr(at, stamp.size()) == stamp) {
            return stamp.size();
        }
    }
    return 0;
}

// Stored values run to kilobytes and are digested every second they change, so this jumps from
// one place a drawn value can start to the next rather than looking at every byte: a stamp starts
// at a quote, a UUID eight places before its first dash (and not inside a longer run of hex).
void AppendWithoutDrawnValues(std::string& out, std::string_view text) {
    constexpr std::size_t kUuidLength = 36;
    constexpr std::size_t kFirstDash = 8;
    constexpr std::size_t npos = std::string_view::npos;
    // Text before `copied` is already in the output or replaced; `from` is where the search goes
    // on and may run ahead of it.
    std::size_t copied = 0;
    std::size_t from = 0;
    // Starting at 8 keeps dash - kFirstDash from going below zero.
    std::size_t dash = text.find('-', kFirstDash);
    while (from < text.size()) {
        const std::size_t quote = text.find('"', from);
        std::size_t uuid = npos;
        // Only dashes whose UUID would start before the next quote are tried, so matches are
        // handled from left to right; a later dash is kept for a following round.
        for (; dash != npos && (quote == npos || dash - kFirstDash < quote);
             dash = text.find('-', dash + 1)) {
            const std::size_t start = dash - kFirstDash;
            // The first test rejects a start inside text already passed, the second a start in the
            // middle of a longer hex run.
            if (start >= from && (start == 0 || !IsHex(text[start - 1])) && IsUuidAt(text, start)) {
                uuid = start;
                break;
            }
        }
        if (uuid != npos) {
            out.append(text.substr(copied, uuid - copied));
            out += "<uuid>";
            // A UUID at 10 ends at 46, and the first dash of another one cannot come before 54.
            from = copied = uuid + kUuidLength;
            dash = text.find('-', from + kFirstDash);
        } else if (quote == npos) {
            break;
        } else if (const std::size_t stamp = StampAt(text, quote); stamp > 0) {
            // The label stays and only the digits after it go: "EventTime":1234, becomes
            // "EventTime":<time>, with the comma kept.
            out.append(text.substr(copied, quote + stamp - copied));
            out += "<time>";
            for (from = quote + stamp;
                 from < text.size() && std::isdigit(static_cast<unsigned char>(text[from])) != 0; ++from) {
            }
            copied = from;
            // A dash less than eight places past the digits would need a UUID that starts before
            // `from`, so the search moves on.
            if (dash != npos && dash < from + kFirstDash) {
                dash = text.find('-', from + kFirstDash);
            }
        } else {
            from = quote + 1;
        }
    }
    // Copies the tail after the last replacement, or the whole text when nothing was replaced.
    out.append(text.substr(copied));
}

// The digest's bytes w * 8 to w * 8 + 7 from its end, most significant first: word w of the
// big-endian number it reads as.
std::uint64_t WordOf(const engine::ByteVector& digest, std::size_t w) {
    std::uint64_t word = 0;
    // For a 32-byte digest word 0 is bytes 24 to 31 and word 3 is bytes 0 to 7. A digest shorter
    // than 32 bytes would make this wrap below zero.
    const std::size_t end = digest.size() - w * 8;
    for (std::size_t i = end - 8; i < end; ++i) {
        word = (word << 8) | digest[i];
    }
    return word;
}

}  // namespace

void DigestSum::Add(const engine::ByteVector& digest) {
    std::uint64_t carry = 0;
    for (std::size_t w = 0; w < mWords.size(); ++w) {
        const std::uint64_t term = WordOf(digest, w);
        const std::uint64_t sum = mWords[w] + term;
        const std::uint64_t out = sum + carry;
        // At most one of the two additions can wrap: a sum that wrapped is at most 2^64 - 2, so a
        // carry of 1 still fits. The carry out of the last word is dropped, which gives the
        // modulo.
        carry = static_cast<std::uint64_t>(sum < term) + static_cast<std::uint64_t>(out < sum);
        mWords[w] = out;
    }
}

void DigestSum::Subtract(const engine::ByteVector& digest) {
    std::uint64_t borrow = 0;
    for (std::size_t w = 0; w < mWords.size(); ++w) {
        const std::uint64_t term = WordOf(digest, w);
        const std::uint64_t difference = mWords[w] - term;
        const std::uint64_t out = difference - borrow;
        // Reads mWords[w] before it is overwritten below. With 5 in the word, a term of 5 and a
        // borrow of 1, the difference is 0, the result is 2^64 - 1, and 1 is borrowed again.
        borrow =
            static_cast<std::uint64_t>(mWords[w] < term) + static_cast<std::uint64_t>(difference < borrow);
        mWords[w] = out;
    }
}

std::string DigestSum::Hex() const {
    engine::ByteVector bytes(mWords.size() * 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The words are stored lowest first, so byte 0 comes from the last word, shifted down by
        // 56 bits.
        const std::uint64_t word = mWords[mWords.size() - 1 - i / 8];
        bytes[i] = static_cast<std::uint8_t>(word >> (8 * (7 - i % 8)));
    }
    return engine::HexEncode(bytes);
}

PlayerDigester::PlayerDigester() : mHasher(engine::DigestAlgorithm::Sha256) {}

const engine::ByteVector& PlayerDigester::EntryDigest(std::string_view key,
                                                      engine::KeyValueStore::ValueKind kind,
                                                      std::int64_t number, std::string_view bytes) {
    mCanonical.assign(key);
    // The NUL marks where the key ends, so a key's last characters cannot be read as the start of
    // its value.
    mCanonical += '\0';
    bool drawn = false;
    for (std::string_view drawnKey : kDrawnPerInstall) {
        drawn = drawn || key == drawnKey;
    }
    if (drawn) {
        // Neither kind nor value goes in, but the entry still counts: removing it changes the sum.
        mCanonical += "<drawn>";
    } else if (kind == engine::KeyValueStore::ValueKind::String) {
        mCanonical += 's';
        AppendWithoutDrawnValues(mCanonical, bytes);
    } else {
        // The kind's letter keeps the number 1 ("i1") apart from the string "1" ("s1") under the
        // same key.
        mCanonical += kind == engine::KeyValueStore::ValueKind::Int ? 'i' : 'f';
        mCanonical += std::to_string(number);
    }
    mHasher.Update(mCanonical);
    mEntryDigest = mHasher.Finish();
    return mEntryDigest;
}

std::string PlayerStateDigest(const std::vector<engine::KeyValueStore::Entry>& entries) {
    // A key listed twice counts once, with its last value, as a store would keep it.
    std::map<std::string_view, const engine::KeyValueStore::Entry*> latest;
    for (const engine::KeyValueStore::Entry& entry : entries) {
        latest[entry.key] = &entry;
    }
    PlayerDigester digester;
    DigestSum sum;
    for (const auto& [key, entry] : latest) {
        sum.Add(digester.EntryDigest(key, entry->kind, entry->number, entry->bytes));
    }
    return sum.Hex();
}

PlayerDigestWatch::PlayerDigestWatch(engine::KeyValueStore& store) : mStore(store) {
    // The listener shares ownership of the dirty record instead of holding `this`. It is set
    // before the first read, so a write made during that read is noted for the next Refresh.
    store.SetWriteListener([dirty = mDirty](std::optional<std::string_view> key,
                                            const engine::KeyValueStore::WrittenValue* value) {
        std::lock_guard lock(dirty->mutex);
        // A call without a key stands for the whole store, so Refresh reads everything again.
        if (!key) {
            dirty->all = true;
            return;
        }
        auto slot = dirty->keys.find(*key);
        if (slot == dirty->keys.end()) {
            slot = dirty->keys.emplace(std::string(*key), Written{}).first;
        }
        Written& written = slot->second;
        // The last write to a key decides: a deletion after a Set clears the flag, and Refresh
        // then asks the store.
        written.known = value != nullptr;
        if (value != nullptr) {
            written.kind = value->kind;
            written.number = value->number;
            written.bytes.assign(value->bytes);
        }
    });
    ReadAll();
    mDigest = mSum.Hex();
}

PlayerDigestWatch::~PlayerDigestWatch() {
    mStore.SetWriteListener({});
}

void PlayerDigestWatch::ReadAll() {
    mEntries.clear();
    // The sum must be emptied together with the entries, because Keep subtracts only digests it
    // finds in mEntries.
    mSum = DigestSum{};
    for (engine::KeyValueStore::Entry& entry : mStore.Entries()) {
        Keep(entry.key, entry.kind, entry.number, std::move(entry.bytes));
    }
}

bool PlayerDigestWatch::Keep(const std::string& key, engine::KeyValueStore::ValueKind kind,
                             std::int64_t number, std::string&& bytes) {
    auto kept = mEntries.find(key);
    if (kept != mEntries.end() && kept->second.kind == kind && kept->second.number == number &&
        kept->second.bytes == bytes) {
        return false;
    }
    if (kept == mEntries.end()) {
        kept = mEntries.emplace(key, Kept{}).first;
    } else {
        // The old digest has to leave the sum before the next assignment overwrites it.
        mSum.Subtract(kept->second.digest);
    }
    kept->second.digest = mDigester.EntryDigest(key, kind, number, bytes);
    mSum.Add(kept->second.digest);
    kept->second.kind = kind;
    kept->second.number = number;
    kept->second.bytes = std::move(bytes);
    return true;
}

bool PlayerDigestWatch::Refresh() {
    {
        std::lock_guard lock(mDirty->mutex);
        // mKeys was emptied by the refresh before, so the swap hands the listener an empty map,
        // and the hashing below runs without the lock.
        mKeys.swap(mDirty->keys);
        std::swap(mAll, mDirty->all);
    }
    bool changed = mAll;
    if (mAll) {
        ReadAll();
    } else {
        // Most writes put back what was there or touch one value of many: only a value that is
        // not the one last digested is digested again.
        for (auto& [key, written] : mKeys) {
            if (written.known) {
                // Keep stands first so that an earlier change cannot short-circuit it away.
                changed = Keep(key, written.kind, written.number, std::move(written.bytes)) || changed;
            } else if (std::optional<engine::KeyValueStore::Entry> entry = mStore.EntryOf(key)) {
                changed = Keep(key, entry->kind, entry->number, std::move(entry->bytes)) || changed;
            } else if (const auto gone = mEntries.find(key); gone != mEntries.end()) {
                // The key is no longer in the store. One that was written and deleted between two
                // refreshes was never kept and changes nothing.
                mSum.Subtract(gone->second.digest);
                mEntries.erase(gone);
                changed = true;
            }
        }
    }
    mKeys.clear();
    mAll = false;
    if (!changed) {
        return false;
    }
    std::string digest = mSum.Hex();
    // A value can change while its digest does not, as when only a UUID in it differs, so the
    // texts are compared.
    const bool differs = digest != mDigest;
    mDigest = std::move(digest);
    return differs;
}

}  // namespace lumbra
