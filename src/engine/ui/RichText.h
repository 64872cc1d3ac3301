#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A piece of text on one line with one colour. `tagged` runs carry their own colour from a
// <color> tag; the others take the text's colour.
struct TextRun {
    std::string text;
    int line = 0;
    bool tagged = false;
    Color color{};
};

// Appends a run that takes the string of one parsed before (the last of `unused`), so that its
// text allocates nothing where that one's storage was large enough.
void AppendReusedRun(std::vector<TextRun>& runs, std::vector<TextRun>& unused, std::string_view text,
                     int line, bool tagged, Color color);

// What parsing works with besides its result, kept so that parsing again allocates nothing once
// it has held as many tags and nested colours.
struct RichTextScratch {
    enum class Kind { Text, Open, Close };
    struct Token {
        Kind kind;
        std::size_t begin;
        std::size_t end;  // one past the token in the source
        Color color{};
        bool matched = false;
    };
    std::vector<Token> tokens;
    std::vector<std::size_t> open;
    std::vector<Color> colors;
    std::vector<TextRun> unused;  // runs a longer parse had, their strings' storage kept
};

// Splits text into runs at line breaks and at <color=#rrggbb>, <color=#rrggbbaa> and
// <color=name> ... </color> tags, which nest. Anything that is not a well-formed, balanced colour
// tag (an unknown tag, a bad colour, a stray or missing </color>) stays in the text as written.
void ParseRichText(std::string_view text, std::vector<TextRun>& runs);
void ParseRichText(std::string_view text, std::vector<TextRun>& runs, RichTextScratch& scratch);

// "#rrggbb", "#rrggbbaa" or one of the usual colour names ("red", "lime", "orange", ...).
std::optional<Color> ParseColorName(std::string_view value);

}  // namespace engine
