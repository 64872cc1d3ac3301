#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/LevelUnlockData.h"

namespace lumbra {

// What a paid level step or a finished level leaves behind, written under "levelPending" before
// any of its records. The store commits one key at a time, so a process killed between paying and
// storing the new card state would otherwise lose the payment or pay twice; with the journal, the
// next start finishes the write. Every target is an absolute value and the repair only moves a
// record towards it (costs down, spins up), so finishing twice changes nothing.
struct LevelWriteJournal {
    static constexpr std::string_view kKey = "levelPending";

    std::int32_t Level = 0;
    lumbra::LevelUnlockData Cards;
    std::int32_t Coin = 0;
    std::array<std::int32_t, 12> Arcade{};
    std::int32_t Sun = 0;
    std::int32_t Spins = 0;

    std::string ToJson() const;
    // Nothing, with the reason in `error`, when the text is not such a record.
    static std::optional<LevelWriteJournal> FromJson(std::string_view text, std::string& error);
};

}  // namespace lumbra
