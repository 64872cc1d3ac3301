#include "game/replay/PlayerDigest.h"

#include <array>
#include <cctype>
#include <string_view>

#include "engine/crypto/Hex.h"

namespace lumbra {
namespace {

// Made once per install from a random draw; a replay's own differs.
constexpr std::array<std::string_view, 1> kDrawnPerInstall{"sdk.socialIdentity"};

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// 8-4-4-4-12 hexadecimal digits starting at `at`.
bool IsUuidAt(std::string_view text, std::size_t at) {
    constexpr std::array<std::size_t, 5> groups{8, 4, 4, 4, 12};
    std::size_t i = at;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t n = 0; n < groups[g]; ++n, ++i) {
            if (i >= text.size() || !IsHex(text[i])) {
                return false;
            }
        }
        if (g + 1 < groups.size()) {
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
    std::size_t copied = 0;
    std::size_t from = 0;
    std::size_t dash = text.find('-', kFirstDash);
    while (from < text.size()) {
        const std::size_t quote = text.find('"', from);
        std::size_t uuid = npos;
        for (; dash != npos && (quote == npos || dash - kFirstDash < quote);
             dash = text.find('-', dash + 1)) {
            const std::size_t start = dash - kFirstDash;
            if (start >= from && (start == 0 || !IsHex(text[start - 1])) && IsUuidAt(text, start)) {
                uuid = start;
                break;
            }
        }
        if (uuid != npos) {
            out.append(text.substr(copied, uuid - copied));
            out += "<uuid>";
            from = copied = uuid + kUuidLength;
            dash = text.find('-', from + kFirstDash);
        } else if (quote == npos) {
            break;
        } else if (const std::size_t stamp = StampAt(text, quote); stamp > 0) {
            out.append(text.substr(copied, quote + stamp - copied));
            out += "<time>";
            for (from = quote + stamp;
                 from < text.size() && std::isdigit(static_cast<unsigned char>(text[from])) != 0; ++from) {
            }
            copied = from;
            if (dash != npos && dash < from + kFirstDash) {
                dash = text.find('-', from + kFirstDash);
            }
        } else {
            from = quote + 1;
        }
    }
    out.append(text.substr(copied));
}

bool SameValue(const engine::KeyValueStore::Entry& a, const engine::KeyValueStore::Entry& b) {
    return a.kind == b.kind && a.number == b.number && a.bytes == b.bytes;
}

}  // namespace

PlayerDigester::PlayerDigester() : mHasher(engine::DigestAlgorithm::Sha256) {}

const engine::ByteVector& PlayerDigester::EntryDigest(const engine::KeyValueStore::Entry& entry) {
    mCanonical.clear();
    bool drawn = false;
    for (std::string_view key : kDrawnPerInstall) {
        drawn = drawn || entry.key == key;
    }
    if (drawn) {
        mCanonical = "<drawn>";
    } else if (entry.kind == engine::KeyValueStore::ValueKind::String) {
        mCanonical = "s";
        AppendWithoutDrawnValues(mCanonical, entry.bytes);
    } else {
        mCanonical = entry.kind == engine::KeyValueStore::ValueKind::Int ? "i" : "f";
        mCanonical += std::to_string(entry.number);
    }
    mHasher.Update(mCanonical);
    mEntryDigest = mHasher.Finish();
    return mEntryDigest;
}

void PlayerDigester::Begin() {
    mCombined.clear();
}

void PlayerDigester::Add(std::string_view key, const engine::ByteVector& entryDigest) {
    mCombined.append(key);
    mCombined += '\0';
    mCombined.append(reinterpret_cast<const char*>(entryDigest.data()), entryDigest.size());
}

std::string PlayerDigester::End() {
    mHasher.Update(mCombined);
    return engine::HexEncode(mHasher.Finish());
}

std::string PlayerStateDigest(const std::vector<engine::KeyValueStore::Entry>& entries) {
    std::map<std::string_view, engine::ByteVector> digests;
    PlayerDigester digester;
    for (const engine::KeyValueStore::Entry& entry : entries) {
        digests[entry.key] = digester.EntryDigest(entry);
    }
    digester.Begin();
    for (const auto& [key, digest] : digests) {
        digester.Add(key, digest);
    }
    return digester.End();
}

PlayerDigestWatch::PlayerDigestWatch(engine::KeyValueStore& store) : mStore(store) {
    store.SetWriteListener([dirty = mDirty](std::optional<std::string_view> key) {
        std::lock_guard lock(dirty->mutex);
        if (key) {
            dirty->keys.emplace(*key);
        } else {
            dirty->all = true;
        }
    });
    ReadAll();
    Combine();
}

PlayerDigestWatch::~PlayerDigestWatch() {
    mStore.SetWriteListener({});
}

void PlayerDigestWatch::ReadAll() {
    mEntries.clear();
    for (engine::KeyValueStore::Entry& entry : mStore.Entries()) {
        Kept& kept = mEntries[entry.key];
        kept.digest = mDigester.EntryDigest(entry);
        kept.entry = std::move(entry);
    }
}

void PlayerDigestWatch::Combine() {
    mDigester.Begin();
    for (const auto& [key, kept] : mEntries) {
        mDigester.Add(key, kept.digest);
    }
    mDigest = mDigester.End();
}

bool PlayerDigestWatch::Refresh() {
    {
        std::lock_guard lock(mDirty->mutex);
        mKeys.swap(mDirty->keys);
        std::swap(mAll, mDirty->all);
    }
    bool changed = false;
    if (mAll) {
        ReadAll();
        changed = true;
    } else {
        // Most writes put back what was there or touch one value of many: only a value that is
        // not the one last digested is digested again, and the whole only when one was.
        for (const std::string& key : mKeys) {
            std::optional<engine::KeyValueStore::Entry> entry = mStore.EntryOf(key);
            const auto kept = mEntries.find(key);
            if (!entry) {
                if (kept != mEntries.end()) {
                    mEntries.erase(kept);
                    changed = true;
                }
            } else if (kept == mEntries.end() || !SameValue(kept->second.entry, *entry)) {
                Kept& slot = kept == mEntries.end() ? mEntries[key] : kept->second;
                slot.digest = mDigester.EntryDigest(*entry);
                slot.entry = std::move(*entry);
                changed = true;
            }
        }
    }
    mKeys.clear();
    mAll = false;
    if (!changed) {
        return false;
    }
    const std::string before = mDigest;
    Combine();
    return mDigest != before;
}

}  // namespace lumbra
