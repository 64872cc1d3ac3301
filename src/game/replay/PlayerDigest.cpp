#include "game/replay/PlayerDigest.h"

#include <array>
#include <cctype>
#include <string_view>

#include "engine/crypto/Digest.h"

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

void AppendWithoutDrawnValues(std::string& out, std::string_view text) {
    constexpr std::size_t kUuidLength = 36;
    for (std::size_t i = 0; i < text.size();) {
        if (IsHex(text[i]) && (i == 0 || !IsHex(text[i - 1])) && IsUuidAt(text, i)) {
            out += "<uuid>";
            i += kUuidLength;
        } else if (const std::size_t stamp = text[i] == '"' ? StampAt(text, i) : 0; stamp > 0) {
            out.append(text.substr(i, stamp));
            out += "<time>";
            for (i += stamp; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
            }
        } else {
            out += text[i++];
        }
    }
}

std::string EntryDigest(const engine::KeyValueStore::Entry& entry) {
    std::string canonical;
    bool drawn = false;
    for (std::string_view key : kDrawnPerInstall) {
        drawn = drawn || entry.key == key;
    }
    if (drawn) {
        canonical = "<drawn>";
    } else if (entry.kind == engine::KeyValueStore::ValueKind::String) {
        canonical = "s";
        AppendWithoutDrawnValues(canonical, entry.bytes);
    } else {
        canonical = entry.kind == engine::KeyValueStore::ValueKind::Int ? "i" : "f";
        canonical += std::to_string(entry.number);
    }
    return engine::ToString(engine::Sha256(canonical));
}

std::string Combine(const std::map<std::string, std::string>& entryDigests) {
    std::string all;
    for (const auto& [key, digest] : entryDigests) {
        all += key;
        all += '\0';
        all += digest;
    }
    return engine::ComputeDigestHex(engine::DigestAlgorithm::Sha256, all);
}

}  // namespace

std::string PlayerStateDigest(const std::vector<engine::KeyValueStore::Entry>& entries) {
    std::map<std::string, std::string> digests;
    for (const engine::KeyValueStore::Entry& entry : entries) {
        digests[entry.key] = EntryDigest(entry);
    }
    return Combine(digests);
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
    mDigest = Combine(mEntryDigests);
}

PlayerDigestWatch::~PlayerDigestWatch() {
    mStore.SetWriteListener({});
}

void PlayerDigestWatch::ReadAll() {
    mEntryDigests.clear();
    for (const engine::KeyValueStore::Entry& entry : mStore.Entries()) {
        mEntryDigests[entry.key] = EntryDigest(entry);
    }
}

bool PlayerDigestWatch::Refresh() {
    std::set<std::string> keys;
    bool all = false;
    {
        std::lock_guard lock(mDirty->mutex);
        keys.swap(mDirty->keys);
        std::swap(all, mDirty->all);
    }
    if (keys.empty() && !all) {
        return false;
    }
    if (all) {
        ReadAll();
    } else {
        for (const std::string& key : keys) {
            if (std::optional<engine::KeyValueStore::Entry> entry = mStore.EntryOf(key)) {
                mEntryDigests[key] = EntryDigest(*entry);
            } else {
                mEntryDigests.erase(key);
            }
        }
    }
    std::string digest = Combine(mEntryDigests);
    if (digest == mDigest) {
        return false;
    }
    mDigest = std::move(digest);
    return true;
}

}  // namespace lumbra
