#pragma once

#include <cstdint>

namespace lumbra {

// The number of every game screen; the screen registry is keyed by it.
enum class GamePanel : std::int32_t {
    MainPanel = 0,
    SlotsPanel = 1,
    WheelPanel = 2,
    BoxPanel = 3,
    CannonPanel = 4,
    SettingPanel = 5,
    LottoPanel = 6,
    TipPanel = 7,
    RulePanel = 8,
    LoadingPanel = 9,
    RankingPanel = 10,
    ArcadeBallPanel = 11,
    ArcadeCardPanel = 12,
    LevelPanel = 13,
    MoreSpinPanel = 14,
    MoreBoxPanel = 15,
    LottoRewardPanel = 16,
    MoreCannonPanel = 17,
    CannonResultPanel = 18,
    GameEditor = 19,
    WinnerPanel = 20,
    AddressPanel = 21,
    WinPanel = 22,
    FilurePanel = 23,
    ChangeScenePanel = 24,
    Null = 25,
};

}  // namespace lumbra
