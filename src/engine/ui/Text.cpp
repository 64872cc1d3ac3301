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

// Last first, so that each run is given back the string it had before.
void RetireRuns(std::vector<TextRun>& runs, std::vector<TextRun>& unused) {
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        unused.push_back(std::move(*run));
    }
    runs.clear();
}

}  // namespace

// Splits every run into one run per UTF-8 character, keeping its line and colour.
void Text::SplitIntoCharacters() const {
    std::vector<TextRun>& unused = mParseScratch.unused;
    RetireRuns(mSplitRuns, unused);
    for (const TextRun& run : mRuns) {
        std::size_t start = 0;
        while (start < run.text.size()) {
            std::size_t end = start + 1;
            while (end < run.text.size() && (static_cast<unsigned char>(run.text[end]) & 0xC0) == 0x80) {
                ++end;  // continuation bytes belong to the character before them
            }
            AppendReusedRun(mSplitRuns, unused, std::string_view(run.text).substr(start, end - start),
                            run.line, run.tagged, run.color);
            start = end;
        }
    }
    std::swap(mRuns, mSplitRuns);
}

const std::vector<TextRun>& Text::Runs() const {
    if (mRunsStale) {
        if (mRichText) {
            ParseRichText(mText, mRuns, mParseScratch);
        } else {
            // Plain text still breaks into lines; tags in it are just characters.
            RetireRuns(mRuns, mParseScratch.unused);
            std::size_t start = 0;
            int line = 0;
            for (;;) {
                const std::size_t newline = mText.find('\n', start);
                const std::string_view piece = std::string_view(mText).substr(start, newline - start);
                if (!piece.empty()) {
                    AppendReusedRun(mRuns, mParseScratch.unused, piece, line, false, Color{});
                }
                if (newline == std::string::npos) {
                    break;
                }
                ++line;
                start = newline + 1;
            }
        }
        if (mLetterSpacing != 0) {
            SplitIntoCharacters();
        }
        // As the parse does: room to take back every run this text holds, in both lists.
        mParseScratch.unused.reserve(mParseScratch.unused.size() + mRuns.size() + mSplitRuns.size());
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
