#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

using Character = TextLayoutScratch::Character;
using LineSpan = TextLayoutScratch::Span;

class Layouter {
  public:
    Layouter(const std::vector<TextRun>& runs, const TextLayoutOptions& options, const GlyphMetrics& metrics,
             TextLayoutScratch& scratch)
        : mRuns(runs),
          mOptions(options),
          mMetrics(metrics),
          mScratch(scratch),
          mCharacters(scratch.characters) {
        if (options.tabularDigits) {
            for (char digit = '0'; digit <= '9'; ++digit) {
                mDigitAdvance = std::max(mDigitAdvance, metrics.Advance(std::string_view(&digit, 1)));
            }
        }
    }

    void Run(int sourceLines, TextLayout& layout) {
        mCharacters.clear();
        SplitCharacters();
        int lines = sourceLines;
        for (const TextRun& run : mRuns) {
            lines = std::max(lines, run.line + 1);
        }
        std::vector<LineSpan>& spans = mScratch.spans;
        spans.clear();
        std::size_t next = 0;
        for (int source = 0; source < lines; ++source) {
            const std::size_t begin = next;
            while (next < mCharacters.size() && mRuns[mCharacters[next].run].line == source) {
                ++next;
            }
            BreakLine(begin, next, spans);
        }
        // Last first, so that each piece is given back the string it had before.
        for (auto piece = layout.pieces.rbegin(); piece != layout.pieces.rend(); ++piece) {
            mScratch.unused.push_back(std::move(*piece));
        }
        layout.pieces.clear();
        layout.lineWidths.clear();
        layout.lineHeight = mMetrics.LineHeight();
        for (LineSpan& span : spans) {
            span.line = layout.LineCount();
            if (mOptions.overflow == TextOverflow::Ellipsis && mOptions.width > 0 &&
                Measure(span.begin, span.end, false) > mOptions.width) {
                Shorten(span);
            }
            layout.lineWidths.push_back(Build(span, &layout.pieces));
        }
    }

  private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t'; }

    char First(std::size_t index) const {
        const Character& c = mCharacters[index];
        return mRuns[c.run].text[c.begin];
    }
    bool IsDigit(std::size_t index) const {
        return mOptions.tabularDigits && mCharacters[index].length == 1 && First(index) >= '0' &&
               First(index) <= '9';
    }
    bool IsSpaceAt(std::size_t index) const {
        return mCharacters[index].length == 1 && IsSpace(First(index));
    }

    // Characters as a reader sees them: a UTF-8 sequence never splits, and accents, variation
    // selectors, skin tones and joined emoji stay with the character they belong to.
    void SplitCharacters() {
        for (std::size_t r = 0; r < mRuns.size(); ++r) {
            const std::string& text = mRuns[r].text;
            std::size_t start = 0;
            bool joinNext = false;
            while (start < text.size()) {
                std::size_t end = start + 1;
                while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                    ++end;  // continuation bytes stay with the character before them
                }
                const char32_t code = Decode(std::string_view(text).substr(start, end - start));
                const bool startsRun = mCharacters.empty() || mCharacters.back().run != r;
                if (!startsRun && (joinNext || Extends(code))) {
                    mCharacters.back().length = end - mCharacters.back().begin;
                } else {
                    mCharacters.push_back({r, start, end - start});
                }
                joinNext = code == 0x200D;  // zero-width joiner
                start = end;
            }
        }
    }

    static char32_t Decode(std::string_view bytes) {
        const auto lead = static_cast<unsigned char>(bytes[0]);
        if (lead < 0x80 || bytes.size() == 1) {
            return lead;
        }
        char32_t code = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
        for (std::size_t i = 1; i < bytes.size(); ++i) {
            code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
        }
        return code;
    }

    static bool Extends(char32_t code) {
        return (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF) ||
               (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF) ||
               (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xFE20 && code <= 0xFE2F) || code == 0x200D ||
               (code >= 0x1F3FB && code <= 0x1F3FF);
    }

    float Measure(std::size_t begin, std::size_t end, bool ellipsis) {
        return Build({begin, end, ellipsis, begin < mCharacters.size() ? mCharacters[begin].run : 0, 0},
                     nullptr);
    }

    // Greedy wrapping of one source line's characters [begin, end) into spans.
    void BreakLine(std::size_t begin, std::size_t end, std::vector<LineSpan>& spans) {
        if (!mOptions.wrap || mOptions.width <= 0) {
            spans.push_back({begin, end});
            return;
        }
        const float width = mOptions.width;
        std::size_t start = begin;
        std::size_t lineEnd = begin;  // after the last word accepted on the line
        std::size_t i = begin;
        while (i < end) {
            std::size_t wordBegin = i;
            while (wordBegin < end && IsSpaceAt(wordBegin)) {
                ++wordBegin;
            }
            std::size_t wordEnd = wordBegin;
            while (wordEnd < end && !IsSpaceAt(wordEnd)) {
                ++wordEnd;
            }
            if (wordBegin == wordEnd) {
                break;  // only spaces are left; a wrapped line does not end in them
            }
            if (Measure(start, wordEnd, false) <= width) {
                lineEnd = wordEnd;
                i = wordEnd;
            } else if (lineEnd > start) {
                spans.push_back({start, lineEnd});
                start = lineEnd = i = wordBegin;  // the spaces between go with the break
            } else {
                // Not even this word fits on a line of its own: it breaks after the last
                // character that fits, and at least one goes on each line so the text ends.
                std::size_t cut = start + 1;
                while (cut < wordEnd && Measure(start, cut + 1, false) <= width) {
                    ++cut;
                }
                if (cut == wordEnd) {
                    lineEnd = i = wordEnd;  // one character wider than the line: alone it stays
                } else {
                    spans.push_back({start, cut});
                    start = lineEnd = i = cut;
                }
            }
        }
        spans.push_back({start, lineEnd});
    }

    // Keeps as many characters as fit together with an ellipsis; spaces before it go.
    void Shorten(LineSpan& span) {
        std::size_t keep = span.begin;
        for (std::size_t next = span.begin + 1; next < span.end; ++next) {
            std::size_t trimmed = next;
            while (trimmed > span.begin && IsSpaceAt(trimmed - 1)) {
                --trimmed;
            }
            if (Measure(span.begin, trimmed, true) > mOptions.width) {
                break;
            }
            keep = trimmed;
        }
        span.ellipsisRun = mCharacters[span.begin].run;
        span.end = keep;
        span.ellipsis = true;
    }

    float Advance(std::string_view text, bool withEllipsis) {
        if (!withEllipsis) {
            return mMetrics.Advance(text);
        }
        mScratch.joined.assign(text);
        mScratch.joined.append(kEllipsis);
        return mMetrics.Advance(mScratch.joined);
    }

    // Cuts a span into pieces (when `out` is given) and returns its width. Measuring and the
    // final layout share this, so what was measured is what is drawn.
    float Build(const LineSpan& span, std::vector<TextPiece>* out) {
        const float spacing = mOptions.letterSpacing;
        float x = 0;
        bool any = false;
        std::size_t i = span.begin;
        while (i < span.end) {
            const Character& c = mCharacters[i];
            const TextRun& run = mRuns[c.run];
            any = true;
            if (IsDigit(i)) {
                const std::string_view digit = std::string_view(run.text).substr(c.begin, 1);
                const float inset = (mDigitAdvance - mMetrics.Advance(digit)) / 2;
                Emit(out, digit, span.line, x + inset, run);
                x += mDigitAdvance + spacing;
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            while (spacing == 0 && j < span.end && mCharacters[j].run == c.run && !IsDigit(j)) {
                ++j;
            }
            const Character& last = mCharacters[j - 1];
            const std::string_view text =
                std::string_view(run.text).substr(c.begin, last.begin + last.length - c.begin);
            // An ellipsis in the same colour joins the last piece, so the font kerns it there.
            const bool joins = span.ellipsis && j == span.end && spacing == 0;
            Emit(out, text, span.line, x, run);
            if (joins && out) {
                out->back().text.append(kEllipsis);
            }
            x += Advance(text, joins) + spacing;
            if (joins) {
                return x;
            }
            i = j;
        }
        if (span.ellipsis) {
            const TextRun& run =
                mRuns[span.end > span.begin ? mCharacters[span.end - 1].run : span.ellipsisRun];
            Emit(out, kEllipsis, span.line, x, run);
            x += mMetrics.Advance(kEllipsis) + spacing;
            any = true;
        }
        return any ? x - spacing : 0;
    }

    // A piece reuses the string of one the layout had before, so its text costs no allocation
    // where that one's storage was large enough.
    void Emit(std::vector<TextPiece>* out, std::string_view text, int line, float x, const TextRun& run) {
        if (!out) {
            return;
        }
        if (mScratch.unused.empty()) {
            out->push_back({std::string(text), line, x, run.tagged, run.color});
            return;
        }
        TextPiece& piece = out->emplace_back(std::move(mScratch.unused.back()));
        mScratch.unused.pop_back();
        piece.text.assign(text);
        piece.line = line;
        piece.x = x;
        piece.tagged = run.tagged;
        piece.color = run.color;
    }

    const std::vector<TextRun>& mRuns;
    const TextLayoutOptions& mOptions;
    const GlyphMetrics& mMetrics;
    TextLayoutScratch& mScratch;
    std::vector<Character>& mCharacters;
    float mDigitAdvance = 0;
};

}  // namespace

void LayOutText(const std::vector<TextRun>& runs, int sourceLines, const TextLayoutOptions& options,
                const GlyphMetrics& metrics, TextLayout& layout) {
    Layouter(runs, options, metrics, layout.scratch).Run(sourceLines, layout);
}

Vec2 AlignLine(const TextLayout& layout, int line, TextAnchor anchor, float width, float height) {
    const int column = static_cast<int>(anchor) % 3;  // left, centre, right
    const int row = static_cast<int>(anchor) / 3;     // upper, middle, lower
    const float lineWidth =
        line >= 0 && line < layout.LineCount() ? layout.lineWidths[static_cast<std::size_t>(line)] : 0;
    const float x = column == 0 ? 0 : column == 1 ? (width - lineWidth) / 2 : width - lineWidth;
    const float blockTop = row == 0   ? 0
                           : row == 1 ? (height - layout.Height()) / 2
                                      : height - layout.Height();
    return {x, blockTop + layout.lineHeight * static_cast<float>(line)};
}

}  // namespace engine
