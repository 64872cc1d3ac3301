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

// The symbol's name as the tables and reports spell it.
constexpr const char* CellCodeName(CellCode code) {
    switch (code) {
        case CellCode::Coin_1:
            return "Coin_1";
        case CellCode::Coin_2:
            return "Coin_2";
        case CellCode::Coin_3:
            return "Coin_3";
        case CellCode::Ticket:
            return "Ticket";
        case CellCode::Canno:
            return "Canno";
        case CellCode::Wheel:
            return "Wheel";
        case CellCode::Box:
            return "Box";
        case CellCode::Spin:
            return "Spin";
        case CellCode::NoReward:
            return "NoReward";
    }
    return "?";
}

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
