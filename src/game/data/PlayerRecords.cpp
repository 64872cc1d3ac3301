/*
 * Reads single records from the key-value store and replaces the integers it cannot use. Int and
 * Text first ask for the stored kind, then try the value, and a record that fails goes through
 * Unusable, which copies it aside and words the log message. Int then writes its fallback over the
 * record, while Text and Damaged leave that to the caller. The copy has to come before such a
 * write, since it is taken from the live key.
 */
#include "game/data/PlayerRecords.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace lumbra {
namespace {

// Earlier copies are never replaced: a record damaged twice keeps both old values. The bound
// only stops a store damaged over and over from growing without end.
constexpr int kMaxRecordAsideCopies = 100;

std::string Quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

}  // namespace

// The first copy has no number: "Coin.damaged", then "Coin.damaged.2" and on to
// "Coin.damaged.100". The original stays under its own key.
std::optional<std::string> PlayerRecords::KeepAside(std::string_view key) {
    const std::string base = std::string(key) + ".damaged";
    for (int copy = 1; copy <= kMaxRecordAsideCopies; ++copy) {
        const std::string name = copy == 1 ? base : base + "." + std::to_string(copy);
        if (!mStore.HasKey(name)) {
            mStore.CopyKey(key, name);
            return name;
        }
    }
    return std::nullopt;
}

// Building the message also makes the copy, so call it once per damaged record and before anything
// overwrites the key.
std::string PlayerRecords::Unusable(std::string_view key, std::string_view why) {
    const auto aside = KeepAside(key);
    return "Stored " + Quoted(key) + " " + std::string(why) +
           (aside ? "; its value is kept as " + Quoted(*aside)
                  : "; there is no room left to keep its value aside, so it is lost");
}

void PlayerRecords::Damaged(std::string_view key, std::string_view why, std::string_view instead) {
    engine::Log::Error(Unusable(key, why) + "; " + std::string(instead));
}

std::int32_t PlayerRecords::Int(std::string_view key, Range range, std::int32_t fallback, Presence presence) {
    const auto kind = mStore.KindOf(key);
    if (!kind) {
        if (presence == Presence::Expected) {
            engine::Log::Error("Stored " + Quoted(key) + " is missing; it starts at " +
                               std::to_string(fallback));
            mStore.SetInt(key, fallback);
        }
        // A missing optional record is neither logged nor stored, so it stays missing.
        return fallback;
    }
    std::string why;
    if (*kind != engine::KeyValueStore::ValueKind::Int) {
        why = "is stored as " + std::string(engine::KeyValueStore::KindName(*kind)) + ", not an integer";
    } else if (const auto value = mStore.TryGetInt(key); !value) {
        why = "is not a 32-bit integer";
    } else if (*value < range.min || *value > range.max) {
        // Both ends of the range are inclusive: with 0 to 12, a 12 is returned and a 13 ends up
        // here.
        why = "holds " + std::to_string(*value) + ", outside " + std::to_string(range.min) + " to " +
              std::to_string(range.max);
    } else {
        return *value;
    }
    engine::Log::Error(Unusable(key, why) + "; it starts again at " + std::to_string(fallback));
    mStore.SetInt(key, fallback);
    return fallback;
}

std::optional<std::string> PlayerRecords::Text(std::string_view key, Presence presence) {
    const auto kind = mStore.KindOf(key);
    if (!kind) {
        if (presence == Presence::Expected) {
            engine::Log::Error("Stored " + Quoted(key) + " is missing; it starts afresh");
        }
        return std::nullopt;
    }
    if (*kind != engine::KeyValueStore::ValueKind::String) {
        engine::Log::Error(
            Unusable(key,
                     "is stored as " + std::string(engine::KeyValueStore::KindName(*kind)) + ", not a text") +
            "; it starts afresh");
        // Nothing is written under the key here, so the next load meets the same record unless the
        // caller replaces it.
        return std::nullopt;
    }
    auto text = mStore.TryGetString(key);
    if (!text) {
        engine::Log::Error(Unusable(key, "is not a readable text") + "; it starts afresh");
    }
    return text;
}

bool PlayerRecords::HoldsOtherThan(std::string_view key, std::int32_t value) const {
    const auto kind = mStore.KindOf(key);
    if (!kind) {
        return false;
    }
    if (*kind != engine::KeyValueStore::ValueKind::Int) {
        return true;
    }
    const auto stored = mStore.TryGetInt(key);
    // For value 0, a stored 0 gives false and a stored 5 gives true.
    return !stored || *stored != value;
}

}  // namespace lumbra
