/*
 * Walks an index through the list of wins and hands the whole list to the stored callback after
 * the last one. With three wins the index goes 0, 1, 2, and the third CheckNextWinData settles.
 */
#include "game/lotto/LottoWins.h"

#include "game/ui/UIManager.h"

namespace lumbra {

void LottoWins::ShowWins(std::vector<LottoWinner> wins, Settle settle) {
    mWins = std::move(wins);
    mIndex = 0;
    mSettle = std::move(settle);
    if (mWins.empty()) {
        return;
    }
    if (UIManager* ui = UIManager::Instance()) {
        ui->Show(GamePanel::WinPanel);
    }
}

void LottoWins::CheckNextWinData() {
    if (mWins.empty()) {
        return;
    }
    // Every win is shown and confirmed in turn; none is settled without the player seeing it.
    if (static_cast<std::size_t>(mIndex) + 1 < mWins.size()) {
        ++mIndex;
        if (UIManager* ui = UIManager::Instance()) {
            ui->Show(GamePanel::WinPanel);
        }
        return;
    }
    // The list and callback leave the members before the callback runs, so a callback that calls
    // ShowWins starts on fresh state, and nothing afterwards wipes it.
    const std::vector<LottoWinner> settled = std::move(mWins);
    mWins.clear();
    mIndex = 0;
    if (auto settle = std::move(mSettle)) {
        mSettle = nullptr;
        settle(settled);
    }
}

const LottoWinner* LottoWins::Current() const {
    if (mIndex < 0 || static_cast<std::size_t>(mIndex) >= mWins.size()) {
        return nullptr;
    }
    return &mWins[static_cast<std::size_t>(mIndex)];
}

}  // namespace lumbra
