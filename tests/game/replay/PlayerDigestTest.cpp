#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"
#include "engine/storage/KeyValueStore.h"
#include "game/replay/PlayerDigest.h"

namespace lumbra {
namespace {

using engine::KeyValueStore;

// The digest written plainly, one byte at a time (the scan and the sum alike), which the
// digester's quicker scan and word-wise sum must give exactly.
namespace plain {

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsUuidAt(const std::string& text, std::size_t at) {
    const std::size_t groups[] = {8, 4, 4, 4, 12};
    std::size_t i = at;
    for (std::size_t g = 0; g < 5; ++g) {
        for (std::size_t n = 0; n < groups[g]; ++n, ++i) {
            if (i >= text.size() || !IsHex(text[i])) {
                return false;
            }
        }
        if (g < 4 && (i >= text.size() || text[i++] != '-')) {
            return false;
        }
    }
    return true;
}

std::string Canonical(const KeyValueStore::Entry& entry) {
    if (entry.key == "sdk.socialIdentity") {
        return "<drawn>";
    }
    if (entry.kind != KeyValueStore::ValueKind::String) {
        return (entry.kind == KeyValueStore::ValueKind::Int ? "i" : "f") + std::to_string(entry.number);
    }
    const std::string& text = entry.bytes;
    std::string out = "s";
    for (std::size_t i = 0; i < text.size();) {
        if (IsHex(text[i]) && (i == 0 || !IsHex(text[i - 1])) && IsUuidAt(text, i)) {
            out += "<uuid>";
            i += 36;
            continue;
        }
        bool stamp = false;
        for (const std::string name : {"\"EventTime\":", "\"LocalTime\":"}) {
            if (!stamp && text.compare(i, name.size(), name) == 0) {
                out += name + "<time>";
                for (i += name.size(); i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
                     ++i) {
                }
                stamp = true;
            }
        }
        if (!stamp) {
            out += text[i++];
        }
    }
    return out;
}

// Big-endian, modulo 2^256.
void AddTo(engine::ByteVector& sum, const engine::ByteVector& term) {
    unsigned carry = 0;
    for (std::size_t i = sum.size(); i-- > 0;) {
        const unsigned total = sum[i] + term[i] + carry;
        sum[i] = static_cast<std::uint8_t>(total & 0xff);
        carry = total >> 8;
    }
}

std::string Digest(const std::vector<KeyValueStore::Entry>& entries) {
    std::map<std::string, engine::ByteVector> digests;
    for (const KeyValueStore::Entry& entry : entries) {
        digests[entry.key] = engine::Sha256(entry.key + '\0' + Canonical(entry));
    }
    engine::ByteVector sum(32, 0);
    for (const auto& [key, digest] : digests) {
        AddTo(sum, digest);
    }
    return engine::HexEncode(sum);
}

}  // namespace plain

KeyValueStore::Entry Text(std::string key, std::string bytes) {
    return {std::move(key), KeyValueStore::ValueKind::String, 0, std::move(bytes)};
}

constexpr const char* kUuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

// Random text built from the pieces the scan looks for: hex runs, dashes, quotes, stamps, digits
// and whole UUIDs, jammed together so that they overlap, touch and break off at the end.
std::string TrickyText(std::mt19937& random) {
    const std::vector<std::string> pieces = {kUuid,
                                             "0F8FAD5B-D9CB-469F-A165-70867728950E",
                                             "-",
                                             "\"",
                                             "a",
                                             "7",
                                             "12345678",
                                             "x",
                                             "1234",
                                             "\"EventTime\":",
                                             "\"LocalTime\":",
                                             "\"EventTime\"",
                                             "1766700000",
                                             "0f8fad5b-d9cb-469f",
                                             "{\"Id\":\"",
                                             "\0"};
    std::string text;
    const std::size_t count = std::uniform_int_distribution<std::size_t>(0, 14)(random);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& piece =
            pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        text += piece.empty() ? std::string(1, '\0') : piece;
    }
    return text;
}

TEST(PlayerDigest, TheQuickScanGivesTheDigestOfEveryRecordingMadeBefore) {
    std::vector<std::string> texts = {
        "",
        kUuid,
        std::string("a") + kUuid,          // inside a longer run of hex: kept
        std::string(kUuid) + "a",          // followed by hex: still a UUID
        std::string("-") + kUuid + kUuid,  // two touching
        std::string("\"EventTime\":1766700000123,\"LocalTime\":1766700000,\"Id\":\"") + kUuid + "\"}",
        "\"EventTime\":0f8fad5b-d9cb-469f-a165-70867728950e",  // the stamp eats the digits only
        "\"EventTime\":12345678-d9cb-469f-a165-70867728950e",  // ... and the UUID it started with
        "\"EventTime\"",
        "--------------------------------------------",
    };
    std::mt19937 random(23);
    for (int i = 0; i < 3000; ++i) {
        texts.push_back(TrickyText(random));
    }
    for (const std::string& text : texts) {
        const std::vector<KeyValueStore::Entry> entries = {Text("k", text)};
        ASSERT_EQ(PlayerStateDigest(entries), plain::Digest(entries)) << text;
    }
    const std::vector<KeyValueStore::Entry> kinds = {
        {"coins", KeyValueStore::ValueKind::Int, -5, {}},
        {"volume", KeyValueStore::ValueKind::Float, 1065353216, {}},
        Text("sdk.socialIdentity", "drawn"),
        Text(std::string("a\0b", 3), "z"),
    };
    EXPECT_EQ(PlayerStateDigest(kinds), plain::Digest(kinds));
    EXPECT_EQ(PlayerStateDigest({}), std::string(64, '0'));
}

// Carries and borrows that run across the sum's words and past its top: what is added and then
// taken out leaves the sum as it was, whatever it passed through, and sums agree with the plain one.
TEST(PlayerDigest, TheSumCarriesAndBorrowsAcrossEveryWordAndWrapsAround) {
    auto bytes = [](std::uint8_t fill, std::size_t at, std::uint8_t value) {
        engine::ByteVector digest(32, fill);
        digest[at] = value;
        return digest;
    };
    const std::vector<engine::ByteVector> terms = {
        bytes(0xff, 0, 0xff),                          // 2^256 - 1: adding it takes one away
        bytes(0x00, 31, 0x01), bytes(0x00, 24, 0x01),  // the lowest bit of the second word from the bottom
        bytes(0xff, 31, 0xfe), bytes(0x00, 0, 0x80),   // the top bit: twice wraps to nothing
        bytes(0x00, 0, 0x80),  bytes(0xff, 8, 0x00),
    };
    DigestSum sum;
    engine::ByteVector plainSum(32, 0);
    std::vector<std::string> along = {sum.Hex()};
    for (const engine::ByteVector& term : terms) {
        sum.Add(term);
        plain::AddTo(plainSum, term);
        ASSERT_EQ(sum.Hex(), engine::HexEncode(plainSum)) << along.size();
        along.push_back(sum.Hex());
    }
    for (std::size_t i = terms.size(); i-- > 0;) {
        sum.Subtract(terms[i]);
        EXPECT_EQ(sum.Hex(), along[i]) << i;
    }
    EXPECT_EQ(sum.Hex(), std::string(64, '0'));
}

// The watch follows writes, rewrites of the same value, deletions and a wipe; after every refresh
// it must give what a fresh digest of the whole store gives, and say changed exactly when it did.
TEST(PlayerDigest, TheWatchAgreesWithAFreshDigestAfterAnySequenceOfWrites) {
    KeyValueStore store = KeyValueStore::InMemory();
    store.SetString("queue/1", std::string("{\"Id\":\"") + kUuid + "\"}");
    PlayerDigestWatch watch(store);
    EXPECT_EQ(watch.Current(), PlayerStateDigest(store.Entries()));

    std::mt19937 random(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Enough keys that most writes touch one entry of many.
    std::vector<std::string> keys = {"coins", "assets", "queue/1", "queue/2", "stamp", "b"};
    for (int i = 0; i < 30; ++i) {
        keys.push_back("k" + std::to_string(i));
        store.SetInt(keys.back(), i);
    }
    std::string before = watch.Current();
    for (int round = 0; round < 400; ++round) {
        for (int write = pick(4); write > 0; --write) {
            const std::string& key = keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
            switch (pick(7)) {
                case 0:
                    store.SetInt(key, pick(3));
                    break;
                case 1:
                    store.SetFloat(key, static_cast<float>(pick(2)));
                    break;
                case 2:
                case 3:
                    store.SetString(key, TrickyText(random));
                    break;
                case 4:
                    // Put back what is there: a write that changes nothing.
                    if (const auto entry = store.EntryOf(key)) {
                        store.Put(*entry);
                    }
                    break;
                case 5:
                    store.DeleteKey(key);
                    break;
                default:
                    if (const int way = pick(10); way == 0) {
                        store.DeleteAll();
                    } else if (way == 1) {
                        // Copied, not written: the watch must read what arrived.
                        store.CopyKey(key, "b");
                    } else {
                        store.DeleteKeys({key, "never-there"});
                    }
            }
        }
        const bool changed = watch.Refresh();
        const std::string fresh = PlayerStateDigest(store.Entries());
        ASSERT_EQ(watch.Current(), fresh) << "round " << round;
        ASSERT_EQ(changed, fresh != before) << "round " << round;
        before = fresh;
    }
}

}  // namespace
}  // namespace lumbra
