#pragma once

#include <cstdint>
#include <string>

namespace lumbra::WheelArt {

// The picture of a wheel prize: zodiac kind 0-11, or 12 for the sun.
std::string PrizeSprite(std::int32_t kind);

}  // namespace lumbra::WheelArt
