/*
 * Builds the sprite path of a wheel prize, padding one-digit kinds with a zero: 3 gives
 * "sprites/zodiac/sign_03".
 */
#include "game/wheel/WheelArt.h"

#include "game/reward/RewardRules.h"

namespace lumbra::WheelArt {

std::string PrizeSprite(std::int32_t kind) {
    if (kind == RewardRules::kSunKind) {
        return "sprites/zodiac/sun";
    }
    const std::string number = std::to_string(kind);
    return "sprites/zodiac/sign_" + std::string(number.size() < 2 ? "0" : "") + number;
}

}  // namespace lumbra::WheelArt
