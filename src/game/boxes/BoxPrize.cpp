/*
 * Gives a box prize its picture and its text, and adds it to the player's data. Tickets and spins
 * have their own cases, and the picture and the payment treat other types as coins.
 */
#include "game/boxes/BoxPrize.h"

#include "game/data/GameData.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"
#include "game/util/Utils.h"

namespace lumbra {

std::string BoxPrizeSprite(RewardType type) {
    switch (type) {
        case RewardType::Ticket:
            return "sprites/ticket";
        case RewardType::Spin:
            return "sprites/spin";
        default:
            return "sprites/coin_small";
    }
}

std::string BoxPrizeText(const RewardModel& prize) {
    return prize.Type == RewardType::Coin ? Utils::GetNumberByThousand(prize.Count)
                                          : "x " + std::to_string(prize.Count);
}

void PayBoxPrize(const RewardModel& prize) {
    GameData& data = GameData::Instance();
    UIManager* manager = UIManager::Instance();
    // Without a main panel the prize is still added to the data; just the effects on screen are
    // skipped.
    MainPanel* main = manager != nullptr ? manager->GetMainPanel() : nullptr;
    switch (prize.Type) {
        case RewardType::Ticket:
            data.Ticket.AddValue(prize.Count, ShowType::Increase);
            if (main != nullptr) {
                main->ShowAssetsAddEffect("Ticket", prize.Count);
                main->CheckLottoBtn();
            }
            break;
        case RewardType::Spin:
            data.SpinTimes.AddValue(prize.Count, ShowType::Increase);
            // Worked out after the prize is added, so it reflects the new stock: with a limit of
            // 50, going from 45 to 55 spins gives false.
            data.IsRecover = data.SpinTimes.Value < data.GameConfig.RecoverLimit;
            break;
        default:
            data.Coin.AddValue(prize.Count, ShowType::Increase);
            if (main != nullptr) {
                main->ShowAssetsAddEffect("Coin", prize.Count);
            }
            break;
    }
}

}  // namespace lumbra
