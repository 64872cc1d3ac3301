#include "engine/sdl/TtfMetrics.h"

namespace engine {

float TtfMetrics::Advance(std::string_view text) const {
    if (text.empty()) {
        return 0;
    }
    mScratch.assign(text);
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(&mFont, mScratch.c_str(), &width, &height) != 0) {
        return 0;  // what cannot be measured cannot be rendered either: it takes no space
    }
    return static_cast<float>(width);
}

float TtfMetrics::LineHeight() const {
    return static_cast<float>(TTF_FontLineSkip(&mFont));
}

}  // namespace engine
