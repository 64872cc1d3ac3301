/*
 * Builds a sprite path, padding the number to two digits: 3 gives sign_03, while -1 or 12 gives
 * the sun.
 */
#include "game/levels/ConstGameData.h"

namespace lumbra {

std::string ConstGameData::ArcadeSymbol(int kind) {
    if (kind < 0 || kind >= 12) {
        return "sprites/zodiac/sun";
    }
    const std::string number = std::to_string(kind);
    return "sprites/zodiac/sign_" + std::string(number.size() < 2 ? "0" : "") + number;
}

}  // namespace lumbra
