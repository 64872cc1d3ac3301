#pragma once

#include <cstdint>

namespace lumbra {

// The stage one paid step performed.
enum class UnlockType : std::int32_t { OverTurn = 0, Color = 1, Light = 2, Complete = 3 };

struct LevelUnlockResponseData {
    UnlockType Type = UnlockType::Complete;
    std::int32_t Index = 0;  // the card

    bool operator==(const LevelUnlockResponseData&) const = default;
};

}  // namespace lumbra
