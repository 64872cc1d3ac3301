#pragma once

#include <SDL_ttf.h>

#include <string>
#include <string_view>

#include "engine/ui/TextLayout.h"

namespace engine {

// Text layout measured by an SDL_ttf font, in pixels at the font's size: a string's advance is
// the width SDL_ttf renders it at, so laid-out pieces meet where their textures do.
class TtfMetrics : public GlyphMetrics {
  public:
    explicit TtfMetrics(TTF_Font& font) : mFont(font) {}

    float Advance(std::string_view text) const override;
    float LineHeight() const override;

  private:
    TTF_Font& mFont;
    mutable std::string mScratch;  // SDL_ttf wants a terminated string
};

}  // namespace engine
