#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbra {

// The current level's card progress, stored as JSON under "levelUnlock".
struct LevelUnlockData {
    std::vector<std::int32_t> OverTurn;
    std::vector<std::int32_t> Color;
    std::vector<std::int32_t> Light;
    std::int32_t Step = 0;
    bool CanbeUplocked = false;

    bool operator==(const LevelUnlockData&) const = default;

    static LevelUnlockData Fresh(std::size_t cardCount);
    std::string ToJson() const;
    // Nothing, with the reason in `error`, when the text is not such a record.
    static std::optional<LevelUnlockData> FromJson(std::string_view text, std::string& error);
};

}  // namespace lumbra
