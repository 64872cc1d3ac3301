#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lumbra {

// Names and pictures of the zodiac kinds: index = level index = ball kind; 12 is the sun.
struct ConstGameData {
    static constexpr std::array<std::string_view, 13> ArcadeName{
        "ARIES",   "TAURUS",      "GEMINI",    "CANCER",   "LEO",    "VIRGO", "LIBRA",
        "SCORPIO", "SAGITTARIUS", "CAPRICORN", "AQUARIUS", "PISCES", "Sun"};

    // The picture of a kind's ball (the sun for 12); the sign medallions come with the wheel.
    static std::string ArcadeSymbol(int kind);
    // The picture for a price in balls of any kind.
    static constexpr std::string_view kAnyBallSymbol = "sprites/levels/any_ball";
};

}  // namespace lumbra
