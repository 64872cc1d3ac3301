#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// Which of the renderer's two typefaces a text uses: the body face for running text, the rounded
// display face for titles and numbers.
enum class TextFont { Body, Display };

// A label drawn with the UI font: its lines are placed inside the element's rectangle by the
// alignment, wrapped at its width when asked. With rich text on, <color> tags colour parts of it
// (see RichText.h), also across a wrap. An outline and a drop shadow keep it readable on busy
// backgrounds; both are off until given a width or offset and a visible colour.
class Text : public Graphic {
  public:
    using Graphic::Graphic;

    const std::string& GetText() const { return mText; }
    void SetText(std::string_view text);

    int FontSize() const { return mFontSize; }
    // At least 1: a zero size would draw nothing and a negative one is a mistake in the data.
    void SetFontSize(int size) { AssignVisual(mFontSize, size < 1 ? 1 : size); }
    TextFont Font() const { return mFont; }
    void SetFont(TextFont font) { AssignVisual(mFont, font); }
    TextAnchor Alignment() const { return mAlignment; }
    void SetAlignment(TextAnchor alignment) { AssignVisual(mAlignment, alignment); }
    bool RichText() const { return mRichText; }
    void SetRichText(bool rich);
    // Extra canvas units between neighbouring characters of a line. When it is not zero every
    // character is its own run, so a renderer places each one and adds the spacing after it.
    float LetterSpacing() const { return mLetterSpacing; }
    void SetLetterSpacing(float spacing);

    bool WordWrap() const { return mWordWrap; }
    void SetWordWrap(bool wrap) { AssignVisual(mWordWrap, wrap); }
    TextOverflow Overflow() const { return mOverflow; }
    void SetOverflow(TextOverflow overflow) { AssignVisual(mOverflow, overflow); }
    bool TabularDigits() const { return mTabularDigits; }
    void SetTabularDigits(bool tabular) { AssignVisual(mTabularDigits, tabular); }

    // Canvas units around every glyph; 0 draws none. Negative widths are mistakes and count as 0.
    float OutlineWidth() const { return mOutlineWidth; }
    void SetOutlineWidth(float width) { AssignVisual(mOutlineWidth, width < 0 ? 0 : width); }
    const Color& OutlineColor() const { return mOutlineColor; }
    void SetOutlineColor(Color color) { AssignVisual(mOutlineColor, color); }
    bool HasOutline() const { return mOutlineWidth > 0 && mOutlineColor.a > 0; }
    // The shadow is the text again in its colour, moved by the offset (canvas units, y up).
    Vec2 ShadowOffset() const { return mShadowOffset; }
    void SetShadowOffset(Vec2 offset) { AssignVisual(mShadowOffset, offset); }
    const Color& ShadowColor() const { return mShadowColor; }
    void SetShadowColor(Color color) { AssignVisual(mShadowColor, color); }
    bool HasShadow() const { return mShadowColor.a > 0 && (mShadowOffset.x != 0 || mShadowOffset.y != 0); }

    // The text cut into coloured runs, one line or less each; parsed again only after a change.
    const std::vector<TextRun>& Runs() const;
    int LineCount() const;
    // How the text lies in a rectangle `width` wide, both measured by `metrics` (whose unit is
    // `pixelsPerUnit` times a canvas unit, the letter spacing's).
    void LayOut(const GlyphMetrics& metrics, float width, float pixelsPerUnit, TextLayout& layout) const;

  private:
    void SplitIntoCharacters() const;

    std::string mText;
    int mFontSize = 32;
    TextAnchor mAlignment = TextAnchor::MiddleCenter;
    TextFont mFont = TextFont::Body;
    bool mRichText = true;
    float mLetterSpacing = 0;
    bool mWordWrap = false;
    TextOverflow mOverflow = TextOverflow::Overflow;
    bool mTabularDigits = false;
    float mOutlineWidth = 0;
    Color mOutlineColor{0, 0, 0, 1};
    Vec2 mShadowOffset{2, -2};
    Color mShadowColor{0, 0, 0, 0};
    mutable std::vector<TextRun> mRuns;
    mutable bool mRunsStale = true;
    // Kept between parses so that a text changing to one of a length it has held allocates nothing.
    mutable RichTextScratch mParseScratch;
    mutable std::vector<TextRun> mSplitRuns;
};

}  // namespace engine
