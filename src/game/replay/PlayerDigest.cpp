#include "game/replay/PlayerDigest.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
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

}  // namespace

PlayerDigester::PlayerDigester() : mHasher(engine::DigestAlgorithm::Sha256) {}

const engine::ByteVector& PlayerDigester::EntryDigest(std::string_view key,
                                                      engine::KeyValueStore::ValueKind kind,
                                                      std::int64_t number, std::string_view bytes) {
    mCanonical.clear();
    bool drawn = false;
    for (std::string_view drawnKey : kDrawnPerInstall) {
        drawn = drawn || key == drawnKey;
    }
    if (drawn) {
        mCanonical = "<drawn>";
    } else if (kind == engine::KeyValueStore::ValueKind::String) {
        mCanonical = "s";
        AppendWithoutDrawnValues(mCanonical, bytes);
    } else {
        mCanonical = kind == engine::KeyValueStore::ValueKind::Int ? "i" : "f";
        mCanonical += std::to_string(number);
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
        digests[entry.key] = digester.EntryDigest(entry.key, entry.kind, entry.number, entry.bytes);
    }
    digester.Begin();
    for (const auto& [key, digest] : digests) {
        digester.Add(key, digest);
    }
    return digester.End();
}

PlayerDigestWatch::PlayerDigestWatch(engine::KeyValueStore& store) : mStore(store) {
    store.SetWriteListener([dirty = mDirty](std::optional<std::string_view> key,
                                            const engine::KeyValueStore::WrittenValue* value) {
        std::lock_guard lock(dirty->mutex);
        if (!key) {
            dirty->all = true;
            return;
        }
        auto slot = dirty->keys.find(*key);
        if (slot == dirty->keys.end()) {
            slot = dirty->keys.emplace(std::string(*key), Written{}).first;
        }
        Written& written = slot->second;
        written.known = value != nullptr;
        if (value != nullptr) {
            written.kind = value->kind;
            written.number = value->number;
            written.bytes.assign(value->bytes);
        }
    });
    ReadAll();
    Combine(0);
}

PlayerDigestWatch::~PlayerDigestWatch() {
    mStore.SetWriteListener({});
}

void PlayerDigestWatch::ReadAll() {
    mEntries.clear();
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
    }
    kept->second.digest = mDigester.EntryDigest(key, kind, number, bytes);
    kept->second.kind = kind;
    kept->second.number = number;
    kept->second.bytes = std::move(bytes);
    return true;
}

void PlayerDigestWatch::NoteChanged(const std::string& key) {
    if (!mFirstChanged || key < *mFirstChanged) {
        mFirstChanged = key;
    }
}

void PlayerDigestWatch::Combine(std::size_t from) {
    const std::size_t checkpoint = std::min(from / kEntriesPerCheckpoint, mCheckpoints.size());
    if (checkpoint > 0) {
        mCheckpoints[checkpoint - 1].CopyStateTo(mCombiner);
    }
    std::size_t index = checkpoint * kEntriesPerCheckpoint;
    mRun.clear();
    for (auto entry = std::next(mEntries.begin(), static_cast<std::ptrdiff_t>(index));
         entry != mEntries.end(); ++entry) {
        mRun.append(entry->first);
        mRun += '\0';
        mRun.append(reinterpret_cast<const char*>(entry->second.digest.data()), entry->second.digest.size());
        if (++index % kEntriesPerCheckpoint == 0) {
            mCombiner.Update(mRun);
            mRun.clear();
            const std::size_t reached = index / kEntriesPerCheckpoint;
            if (mCheckpoints.size() < reached) {
                mCheckpoints.emplace_back(engine::DigestAlgorithm::Sha256);
            }
            mCombiner.CopyStateTo(mCheckpoints[reached - 1]);
        }
    }
    mCheckpoints.erase(mCheckpoints.begin() + static_cast<std::ptrdiff_t>(index / kEntriesPerCheckpoint),
                       mCheckpoints.end());
    mCombiner.Update(mRun);
    mDigest = engine::HexEncode(mCombiner.Finish());
}

bool PlayerDigestWatch::Refresh() {
    {
        std::lock_guard lock(mDirty->mutex);
        mKeys.swap(mDirty->keys);
        std::swap(mAll, mDirty->all);
    }
    std::size_t from = 0;
    if (mAll) {
        ReadAll();
    } else {
        // Most writes put back what was there or touch one value of many: only a value that is
        // not the one last digested is digested again, and the digests combined again only from
        // the first that changed.
        mFirstChanged.reset();
        for (auto& [key, written] : mKeys) {
            if (written.known) {
                if (Keep(key, written.kind, written.number, std::move(written.bytes))) {
                    NoteChanged(key);
                }
            } else if (std::optional<engine::KeyValueStore::Entry> entry = mStore.EntryOf(key)) {
                if (Keep(key, entry->kind, entry->number, std::move(entry->bytes))) {
                    NoteChanged(key);
                }
            } else if (mEntries.erase(key) > 0) {
                NoteChanged(key);
            }
        }
        if (mFirstChanged) {
            from = static_cast<std::size_t>(
                std::distance(mEntries.begin(), mEntries.lower_bound(*mFirstChanged)));
        }
    }
    const bool changed = mAll || mFirstChanged;
    mKeys.clear();
    mAll = false;
    if (!changed) {
        return false;
    }
    const std::string before = mDigest;
    Combine(from);
    return mDigest != before;
}

}  // namespace lumbra
