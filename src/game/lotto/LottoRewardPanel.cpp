/*
 * Shows the player's lotto keys beside the reference keys, with a Win or Lose result for each
 * period. Show reads both sets from GameData every time it runs, so the texts follow the data at
 * opening and do not update while the panel stays up. InitEventListener binds the close part that
 * OnAwake looked up, so it needs OnAwake to have run.
 */
#include "game/lotto/LottoRewardPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/ui/OptionalParts.h"

namespace lumbra {
namespace {

void LottoRewardPanelSetText(engine::GameObject* part, const std::string& text) {
    if (auto* shown = ComponentAt<engine::Text>(part)) {
        shown->SetText(text);
    }
}

}  // namespace

void LottoRewardPanel::OnAwake() {
    SetShowScaleEffect(Part("Board"));
    mClose = Part("Board/Close");
}

void LottoRewardPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    if (mClose != nullptr) {
        SetEventListener(mClose, [this] { HidePanel(); });
    }
}

void LottoRewardPanel::Show() {
    UIPanelBase::Show();
    GameData& data = GameData::Instance();
    struct Group {
        const char* name;
        // Not const, unlike the reference side, because the renewed group is cleared in GameData
        // through it.
        LottoModel& mine;
        const LottoModel& reference;
        bool renewed;
    };
    const Group groups[] = {{"DailyLotto", data.LottoData.DailyData, data.RewardLottoData.DailyData, true},
                            {"WeekLotto", data.LottoData.WeekData, data.RewardLottoData.WeekData, false},
                            {"MonthLotto", data.LottoData.MonthData, data.RewardLottoData.MonthData, false}};
    for (const Group& group : groups) {
        engine::GameObject* root = Part(std::string("Board/") + group.name);
        if (root == nullptr) {
            continue;
        }
        LottoRewardPanelSetText(root->Find("Value"), "your key : " + group.mine.Value);
        engine::GameObject* result = root->Find("Result");
        // Values are compared only for the same day number: a key from day 66 against a reference
        // from day 65 shows the waiting text and no result.
        if (group.mine.DayOfYear == group.reference.DayOfYear) {
            LottoRewardPanelSetText(root->Find("RewardValue"), "reward key : " + group.reference.Value);
            SetActive(result, true);
            LottoRewardPanelSetText(result, group.mine.Value == group.reference.Value ? "Win" : "Lose");
            // Comes after both texts are written from the key, so the cleared entry first shows at
            // the next Show.
            if (group.renewed) {
                // Only in memory, as the daily key of the old local lotto always was.
                group.mine = LottoModel{};
            }
        } else {
            LottoRewardPanelSetText(root->Find("RewardValue"), "Waiting for the lottery");
            SetActive(result, false);
        }
    }
}

}  // namespace lumbra
