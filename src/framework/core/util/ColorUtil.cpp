/*
 * Converts between engine colours with float channels and hexadecimal text, two digits per channel
 * in the order red, green, blue, alpha.
 */
#include "framework/core/util/ColorUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vrel {
namespace {
// Clamps to 0..1 first, so the value stays within 0..255 and gives two digits: 0.5 becomes 127.5,
// rounds to 128 and reads "80".
std::string Hex(float channel) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const int value = static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    return {kDigits[value >> 4], kDigits[value & 15]};
}
}  // namespace

engine::Color ColorUtil::HtmlToRGB(std::string_view pHex) {
    if (!pHex.empty() && pHex[0] == '#') {
        pHex.remove_prefix(1);
    }
    if (pHex.size() != 6 && pHex.size() != 8) {
        return {};
    }
    // Alpha keeps this 1 when only six digits are given.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < pHex.size() / 2; ++i) {
        unsigned value = 0;
        const char* first = pHex.data() + i * 2;
        const auto parsed = std::from_chars(first, first + 2, value, 16);
        // The end check refuses pairs such as "1G", where only the first digit parses.
        if (parsed.ec != std::errc() || parsed.ptr != first + 2) {
            return {};
        }
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

std::string ColorUtil::ColorToHtmlRGB(const engine::Color& pColor) {
    return Hex(pColor.r) + Hex(pColor.g) + Hex(pColor.b);
}

std::string ColorUtil::ColorToHtmlRGBA(const engine::Color& pColor) {
    return ColorToHtmlRGB(pColor) + Hex(pColor.a);
}

}  // namespace Vrel
