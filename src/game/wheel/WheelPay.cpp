#include "game/wheel/WheelPay.h"

#include "game/data/GameData.h"
#include "game/reward/RewardRules.h"

namespace lumbra {

void WheelPay::CreditPrize(std::int32_t kind) {
    mKind = kind;
    mCredited = 1;
    mMultiplied = false;
    GameData::Instance().AddArcadeBall(kind, 1);
}

void WheelPay::CreditMultiplier(std::int32_t multiplier) {
    if (mMultiplied || mCredited == 0 || multiplier <= mCredited) {
        return;
    }
    mMultiplied = true;
    const std::int32_t extra = multiplier - mCredited;
    mCredited = multiplier;
    GameData& data = GameData::Instance();
    // A sun prize counts once among the sun prizes won, however many balls it pays, so the rest
    // goes straight to the sun balls rather than through AddArcadeBall a second time.
    if (mKind == RewardRules::kSunKind) {
        data.SpecialBall.AddValue(extra, ShowType::Nil);
    } else {
        data.AddArcadeBall(mKind, extra);
    }
}

}  // namespace lumbra
