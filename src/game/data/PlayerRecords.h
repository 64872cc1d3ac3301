#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace lumbra {

// Checks the player's stored records as they are loaded. A record that cannot be used (stored as
// another kind, a value of the wrong shape, out of its range, a text that does not parse) is
// logged as an error naming it, and what it held is kept aside under "<key>.damaged" before
// anything writes over it, so a damaged save loses nothing for good. A record that should be
// there and is not is logged as well.
class PlayerRecords {
  public:
    struct Range {
        std::int32_t min;
        std::int32_t max;
    };
    // Whether a missing record is worth a word: a returning player's currencies always exist.
    enum class Presence { Expected, Optional };

    explicit PlayerRecords(engine::KeyValueStore& store) : mStore(store) {}

    // The stored integer when it is present, readable and within range. Otherwise `fallback`,
    // which is stored at once for an unusable record (after keeping it aside) or a missing
    // expected one, so the next start does not report the same damage again.
    std::int32_t Int(std::string_view key, Range range, std::int32_t fallback, Presence presence);

    // The stored text, or nothing when it is missing or unreadable (kept aside and logged; the
    // caller stores what replaces it).
    std::optional<std::string> Text(std::string_view key, Presence presence);

    // A record that was read but cannot be used, for a reason only the caller can see (a JSON
    // text that does not parse): kept aside and logged with `why` and what happens `instead`.
    void Damaged(std::string_view key, std::string_view why, std::string_view instead);

    // Whether `key` holds anything but an integer equal to `value` (an unreadable record counts
    // as holding something: it may be all the player has).
    bool HoldsOtherThan(std::string_view key, std::int32_t value) const;

  private:
    // Copies the record to the first free "<key>.damaged", "<key>.damaged.2", ... and returns
    // the name used, or nothing when there was no room left.
    std::optional<std::string> KeepAside(std::string_view key);
    std::string Unusable(std::string_view key, std::string_view why);

    engine::KeyValueStore& mStore;
};

}  // namespace lumbra
