#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Which of the renderer's two typefaces a text uses: the body face for running text, the rounded
// display face for titles and numbers.
enum class TextFont { Body, Display };

// A label drawn with the UI font: its lines are placed inside the element's rectangle by the
// alignment. With rich text on, <color> tags colour parts of it (see RichText.h).
class Text : public Graphic {
  public:
    using Graphic::Graphic;

    const std::string& GetText() const { return mText; }
    void SetText(std::string_view text);

    int FontSize() const { return mFontSize; }
    // At least 1: a zero size would draw nothing and a negative one is a mistake in the data.
    void SetFontSize(int size) { mFontSize = size < 1 ? 1 : size; }
    TextFont Font() const { return mFont; }
    void SetFont(TextFont font) { mFont = font; }
    TextAnchor Alignment() const { return mAlignment; }
    void SetAlignment(TextAnchor alignment) { mAlignment = alignment; }
    bool RichText() const { return mRichText; }
    void SetRichText(bool rich);
    // Extra canvas units between neighbouring characters of a line. When it is not zero every
    // character is its own run, so a renderer places each one and adds the spacing after it.
    float LetterSpacing() const { return mLetterSpacing; }
    void SetLetterSpacing(float spacing);

    // The text cut into coloured runs, one line or less each; parsed again only after a change.
    const std::vector<TextRun>& Runs() const;
    int LineCount() const;

  private:
    std::string mText;
    int mFontSize = 32;
    TextAnchor mAlignment = TextAnchor::MiddleCenter;
    TextFont mFont = TextFont::Body;
    bool mRichText = true;
    float mLetterSpacing = 0;
    mutable std::vector<TextRun> mRuns;
    mutable bool mRunsStale = true;
};

}  // namespace engine
