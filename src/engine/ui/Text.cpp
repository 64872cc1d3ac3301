#include "engine/ui/Text.h"

namespace engine {

void Text::SetText(std::string_view text) {
    if (text != mText) {
        mText.assign(text);
        mRunsStale = true;
    }
}

void Text::SetRichText(bool rich) {
    if (rich != mRichText) {
        mRichText = rich;
        mRunsStale = true;
    }
}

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
        mRunsStale = false;
    }
    return mRuns;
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
