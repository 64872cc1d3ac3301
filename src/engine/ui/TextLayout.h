#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RichText.h"

namespace engine {

// How wide a font draws text, in whatever unit the caller lays out in (the SDL backend: pixels at
// the font's size). Headless tests give every character the same advance.
class GlyphMetrics {
  public:
    virtual ~GlyphMetrics() = default;
    // The advance of `text` drawn as one string (kerning inside it included).
    virtual float Advance(std::string_view text) const = 0;
    // The distance from one line's top to the next one's.
    virtual float LineHeight() const = 0;
};

// What happens to a line wider than the layout width.
enum class TextOverflow {
    Overflow,  // it is drawn past the edge
    Ellipsis,  // it is cut and ends in "…"
};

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

struct TextLayoutOptions {
    float width = 0;  // a width of 0 or less lays every line out whole
    bool wrap = false;
    TextOverflow overflow = TextOverflow::Overflow;
    // Every digit takes the widest digit's advance, centred in it, so a number that changes does
    // not shift the characters around it.
    bool tabularDigits = false;
    // Added after every character but a line's last; each character then is a piece of its own.
    float letterSpacing = 0;
};

// One string drawn as a unit: one colour, one line. `x` is where its drawing starts from the
// line's left edge.
struct TextPiece {
    std::string text;
    int line = 0;
    float x = 0;
    bool tagged = false;
    Color color{};
};

// What laying out works with besides its result, kept so that laying the same text out again, or
// another of no more characters, lines and pieces, allocates nothing.
struct TextLayoutScratch {
    struct Character {  // one UTF-8 character of a run: its bytes are run.text[begin, begin + length)
        std::size_t run = 0;
        std::size_t begin = 0;
        std::size_t length = 0;
    };
    struct Span {
        std::size_t begin = 0;  // characters [begin, end)
        std::size_t end = 0;
        bool ellipsis = false;
        std::size_t ellipsisRun = 0;  // the ellipsis's colour when no character is left before it
        int line = 0;
    };
    std::vector<Character> characters;
    std::vector<Span> spans;
    std::string joined;             // a piece with the ellipsis after it, measured as one string
    std::vector<TextPiece> unused;  // pieces a longer layout had, their strings' storage kept
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    std::vector<float> lineWidths;  // one per line, trailing spaces at a wrap not counted
    float lineHeight = 0;
    TextLayoutScratch scratch;

    int LineCount() const { return static_cast<int>(lineWidths.size()); }
    float Height() const { return lineHeight * static_cast<float>(lineWidths.size()); }
};

// Lays coloured runs (from ParseRichText) out in lines. With wrap on, lines break at spaces; a
// word wider than the width breaks between characters, never inside a UTF-8 sequence. The text's
// own line breaks always hold; `sourceLines` counts its lines, empty ones at the end included.
void LayOutText(const std::vector<TextRun>& runs, int sourceLines, const TextLayoutOptions& options,
                const GlyphMetrics& metrics, TextLayout& layout);

// Where a line's left edge and top go inside a box of `width` x `height`, from its upper left
// corner with y growing downwards.
Vec2 AlignLine(const TextLayout& layout, int line, TextAnchor anchor, float width, float height);

}  // namespace engine
