/*
 * Answers every lotto call with an empty or false result without awaiting anything, so code
 * written against ILottoClient can await its replies as usual and simply finds nothing in them.
 */
#include "game/lotto/LottoStandIns.h"

namespace lumbra {

engine::Task<std::vector<LottoActivity>> NoLottoClient::GetUserLotteryActivities() {
    co_return std::vector<LottoActivity>{};
}

engine::Task<LottoNumbers> NoLottoClient::GetUserLotteryNumbers() {
    co_return LottoNumbers{};
}

engine::Task<std::string> NoLottoClient::GetLotteryNumber(std::string, std::string) {
    co_return std::string{};
}

engine::Task<std::vector<LottoWin>> NoLottoClient::GetUserLotteryWinList() {
    co_return std::vector<LottoWin>{};
}

engine::Task<bool> NoLottoClient::IsBound(std::string) {
    co_return false;
}

}  // namespace lumbra
