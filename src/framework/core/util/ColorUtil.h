#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace Vrel {

class ColorUtil {
  public:
    // 6 or 8 hexadecimal digits (without '#'); white when they do not parse.
    static engine::Color HtmlToRGB(std::string_view pHex);
    static std::string ColorToHtmlRGB(const engine::Color& pColor);
    static std::string ColorToHtmlRGBA(const engine::Color& pColor);
};

}  // namespace Vrel
