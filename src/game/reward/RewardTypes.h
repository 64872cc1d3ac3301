#pragma once

#include <array>
#include <cstdint>

namespace lumbra {

// A slot symbol.
enum class CellCode : std::int32_t {
    Coin_1 = 0,
    Coin_2 = 1,
    Coin_3 = 2,
    Ticket = 3,
    Canno = 4,
    Wheel = 5,
    Box = 6,
    Spin = 7,
    NoReward = 8,
};

enum class RewardType : std::int32_t {
    Coin = 0,
    Spin = 1,
    ArcadeBall = 2,
    Ticket = 3,
};

// One spin's line: the symbols that stop on the pay line of reels 0, 1 and 2, and what they pay.
struct SlotsResult {
    bool IsReward = false;
    CellCode RewardCode = CellCode::NoReward;
    std::array<CellCode, 3> CodeList{CellCode::NoReward, CellCode::NoReward, CellCode::NoReward};
    std::int32_t RewardValue = 0;

    friend bool operator==(const SlotsResult&, const SlotsResult&) = default;
};

struct RewardModel {
    RewardType Type = RewardType::Coin;
    std::int32_t Count = 0;

    friend bool operator==(const RewardModel&, const RewardModel&) = default;
};

}  // namespace lumbra
