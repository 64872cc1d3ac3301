#include "engine/ui/Text.h"

namespace engine {

void Text::SetText(std::string_view text) {
    if (text != mText) {
        mText.assign(text);
        mRunsStale = true;
        MarkVisualChange();
    }
}

void Text::SetRichText(bool rich) {
    if (rich != mRichText) {
        mRichText = rich;
        mRunsStale = true;
        MarkVisualChange();
    }
}

void Text::SetLetterSpacing(float spacing) {
    if (spacing != mLetterSpacing) {
        mLetterSpacing = spacing;
        mRunsStale = true;
        MarkVisualChange();
    }
}

namespace {

// Splits every run into one run per UTF-8 character, keeping its line and colour.
void SplitIntoCharacters(std::vector<TextRun>& runs) {
    std::vector<TextRun> characters;
    for (TextRun& run : runs) {
        std::size_t start = 0;
        while (start < run.text.size()) {
            std::size_t end = start + 1;
            while (end < run.text.size() && (static_cast<unsigned char>(run.text[end]) & 0xC0) == 0x80) {
                ++end;  // continuation bytes belong to the character before them
            }
            characters.push_back({run.text.substr(start, end - start), run.line, run.tagged, run.color});
            start = end;
        }
    }
    runs = std::move(characters);
}

}  // namespace

const std::vector<TextRun>& Text::Runs() const {
    if (mRunsStale) {
        if (mRichText) {
            ParseRichText(mText, mRuns);
        } else {
            // Plain text still breaks into lines; tags in it are just characters.
            mRuns.clear();
            std::size_t start = 0;
            int line = 0;
            for (;;) {
                const std::size_t newline = mText.find('\n', start);
                const std::string_view piece = std::string_view(mText).substr(start, newline - start);
                if (!piece.empty()) {
                    mRuns.push_back({std::string(piece), line, false, Color{}});
                }
                if (newline == std::string::npos) {
                    break;
                }
                ++line;
                start = newline + 1;
            }
        }
        if (mLetterSpacing != 0) {
            SplitIntoCharacters(mRuns);
        }
        mRunsStale = false;
    }
    return mRuns;
}

void Text::LayOut(const GlyphMetrics& metrics, float width, float pixelsPerUnit, TextLayout& layout) const {
    TextLayoutOptions options;
    options.width = width;
    options.wrap = mWordWrap;
    options.overflow = mOverflow;
    options.tabularDigits = mTabularDigits;
    options.letterSpacing = mLetterSpacing * pixelsPerUnit;
    LayOutText(Runs(), LineCount(), options, metrics, layout);
}

int Text::LineCount() const {
    if (mText.empty()) {
        return 0;
    }
    int lines = 1;
    for (char c : mText) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

}  // namespace engine
