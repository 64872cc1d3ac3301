/*
 * Checks how text is wrapped, cut, spaced and aligned, with glyph widths set by the tests so that
 * each expected position is a plain sum. A source string is parsed into runs, the runs are laid
 * out into pieces and line widths, and the pieces are written back as one string such as "red
 * {hot}|{words}" that a table can list. The later tests take the same path through the Text
 * component, which holds the settings and the runs itself, and two of them count allocations to
 * check that storage is reused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/support/AllocationCounter.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

// Every UTF-8 character advances 10 units unless listed; lines are 20 apart.
class FixedMetrics : public GlyphMetrics {
  public:
    // Keyed by the bytes of a single code point; a longer sequence is the sum of its parts, so e
    // with a listed accent of 5 measures 15.
    std::map<std::string, float> advances;

    float Advance(std::string_view text) const override {
        float width = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = start + 1;
            // Bytes of the form 10xxxxxx belong to the character before them. The byte at start is
            // taken whatever it is, so broken input still moves the loop on: "\x80\xC3" measures
            // 20.
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                ++end;
            }
            const auto found = advances.find(std::string(text.substr(start, end - start)));
            width += found == advances.end() ? 10.0f : found->second;
            start = end;
        }
        return width;
    }
    float LineHeight() const override { return 20; }
};

// One more than the newlines, so empty text has one line and a trailing newline opens another:
// "a\n\nb\n" has four.
int LinesIn(std::string_view text) {
    int lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// Starts from new runs and a new layout on each call, so no case sees what another left behind.
TextLayout LayOut(std::string_view source, const TextLayoutOptions& options, const GlyphMetrics& metrics) {
    std::vector<TextRun> runs;
    ParseRichText(source, runs);
    TextLayout layout;
    LayOutText(runs, LinesIn(source), options, metrics, layout);
    return layout;
}

// Lines joined by "|", tagged pieces as {text}; red pieces as {text}, any other tag colour as
// [text]. Also checks that the pieces of a line follow each other without overlapping.
std::string Describe(const TextLayout& layout, const GlyphMetrics& metrics) {
    std::string out;
    int line = 0;
    float end = 0;
    for (const TextPiece& piece : layout.pieces) {
        while (line < piece.line) {
            out += "|";
            ++line;
            end = 0;
        }
        // The slack covers float rounding. Gaps pass, since digit cells and letter spacing leave
        // them; only an overlap fails.
        EXPECT_GE(piece.x + 1e-4f, end) << "piece \"" << piece.text << "\" overlaps the one before it";
        end = piece.x + metrics.Advance(piece.text);
        if (!piece.tagged) {
            out += piece.text;
        } else if (piece.color == Color{1, 0, 0, 1}) {
            out += "{" + piece.text + "}";
        } else {
            out += "[" + piece.text + "]";
        }
    }
    while (line + 1 < layout.LineCount()) {
        out += "|";
        ++line;
    }
    return out;
}

TEST(TextLayout, WrapsAtSpacesBreaksLongWordsAndKeepsColoursAndCharactersWhole) {
    struct Case {
        const char* name;
        const char* source;
        float width;
        bool wrap;
        TextOverflow overflow;
        const char* lines;
    };
    const TextOverflow kOver = TextOverflow::Overflow;
    const TextOverflow kCut = TextOverflow::Ellipsis;
    // Every character is 10 wide unless listed below, the ellipsis too. "the quick" and an
    // ellipsis fill 100 exactly; in "abcd efgh" at 60 the space still fits before the ellipsis and
    // is then dropped, which leaves 50.
    const std::vector<Case> cases = {
        {"breaks at the last space that fits", "the quick brown fox", 100, true, kOver,
         "the quick|brown fox"},
        {"a line filled exactly stays one line", "abcde fghij", 110, true, kOver, "abcde fghij"},
        {"one unit short breaks", "abcde fghij", 109, true, kOver, "abcde|fghij"},
        {"a word wider than the line breaks by character", "abcdefghijklmno", 50, true, kOver,
         "abcde|fghij|klmno"},
        {"a long word starts its own line first", "ab abcdefghijkl", 50, true, kOver, "ab|abcde|fghij|kl"},
        {"the rest of a broken word shares its line", "abcdefg hi", 50, true, kOver, "abcde|fg hi"},
        {"a line narrower than a character still ends", "abc", 5, true, kOver, "a|b|c"},
        {"explicit line breaks hold", "one two\nthree", 1000, true, kOver, "one two|three"},
        {"explicit and wrapped breaks together", "one two\nthree", 50, true, kOver, "one|two|three"},
        {"empty lines and a trailing break count", "a\n\nb\n", 1000, true, kOver, "a||b|"},
        {"spaces inside a line stay", "a  b", 1000, true, kOver, "a  b"},
        {"spaces at a wrap go", "aaaa    bbbb", 50, true, kOver, "aaaa|bbbb"},
        {"leading spaces of a paragraph stay", "  ab cd", 50, true, kOver, "  ab|cd"},
        {"a colour carries across a wrap", "red <color=red>hot words here</color> end", 80, true, kOver,
         "red {hot}|{words}|{here} end"},
        {"a colour carries across a broken word", "co<color=red>in</color>s", 30, true, kOver, "co{i}|{n}s"},
        {"nested colours across a wrap", "<color=red>a <color=#00ff00>b c</color> d</color>", 30, true, kOver,
         "{a }[b]|[c]{ d}"},
        {"two-byte characters are never split", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xBC", 30, true,
         kOver, "\xC3\xA9\xC3\xA9\xC3\xA9|\xC3\xA9\xC3\xA9|\xC3\xBC"},
        {"four-byte characters are never split", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 20, true,
         kOver, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80|\xF0\x9F\x98\x80"},
        {"an accent stays with its letter", "e\u0301e\u0301e\u0301", 12, true, kOver,
         "e\u0301|e\u0301|e\u0301"},
        {"joined emoji stay one", "\U0001F469\u200D\U0001F680a", 15, true, kOver,
         "\U0001F469\u200D\U0001F680|a"},
        {"broken UTF-8 still lays out byte by byte",
         "\x80\xC3"
         "ab",
         20, true, kOver, "\x80\xC3|ab"},
        {"without wrap a line runs past the width", "the quick brown fox", 100, false, kOver,
         "the quick brown fox"},
        {"a width of 0 never wraps", "the quick brown fox", 0, true, kOver, "the quick brown fox"},
        {"ellipsis cuts a line that does not fit", "the quick brown fox", 100, false, kCut,
         "the quick\xE2\x80\xA6"},
        {"ellipsis drops the spaces before it", "abcd efgh", 60, false, kCut, "abcd\xE2\x80\xA6"},
        {"ellipsis leaves a line that fits alone", "short", 100, false, kCut, "short"},
        {"ellipsis takes the colour it follows", "ab<color=red>cdefgh</color>", 50, false, kCut,
         "ab{cd\xE2\x80\xA6}"},
        {"ellipsis cuts every long line", "abcdefgh\nxy\nabcdefgh", 40, false, kCut,
         "abc\xE2\x80\xA6|xy|abc\xE2\x80\xA6"},
        {"ellipsis alone when nothing fits", "abc", 5, false, kCut, "\xE2\x80\xA6"},
        {"ellipsis never cuts inside a character", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 30, false, kCut,
         "\xC3\xA9\xC3\xA9\xE2\x80\xA6"},
    };
    // Marks and joined emoji drawn apart, as by a font without the combined glyphs: only a layout
    // that keeps them together puts them on one line.
    FixedMetrics metrics;
    // e and its accent come to 15 in a box of 12 and still have to share a line; a layout that
    // broke between code points would push the accent to the next.
    metrics.advances["\u0301"] = 5;
    // The joined pair comes to 10 + 0 + 10 = 20 in a box of 15.
    metrics.advances["\u200D"] = 0;
    for (const Case& c : cases) {
        TextLayoutOptions options;
        options.width = c.width;
        options.wrap = c.wrap;
        options.overflow = c.overflow;
        const TextLayout layout = LayOut(c.source, options, metrics);
        EXPECT_EQ(Describe(layout, metrics), c.lines) << c.name;
        for (std::size_t i = 0; i < layout.lineWidths.size(); ++i) {
            // A width of 0 sets no bound, and lines neither wrapped nor cut may run past theirs,
            // so those cases are not checked.
            if (c.width > 0 && (c.wrap || c.overflow == kCut) && layout.lineWidths[i] > c.width) {
                // Only a line of one character (the widest here is the 20-unit emoji) or a lone
                // ellipsis may stay wider than the box.
                EXPECT_LE(layout.lineWidths[i], 20.0f) << c.name << ": line " << i;
            }
        }
    }
}

TEST(TextLayout, LineWidthsLeaveOutTheSpacesAtAWrap) {
    const FixedMetrics metrics;
    TextLayoutOptions options;
    options.width = 50;
    options.wrap = true;
    // "ab" and its three spaces fill 50, so c starts the next line; the spaces there count for
    // nothing and the first width is 20. "cdefg" fills 50 exactly and leaves h alone.
    const TextLayout layout = LayOut("ab   cdefg h", options, metrics);
    ASSERT_EQ(layout.LineCount(), 3);
    EXPECT_FLOAT_EQ(layout.lineWidths[0], 20);
    EXPECT_FLOAT_EQ(layout.lineWidths[1], 50);
    EXPECT_FLOAT_EQ(layout.lineWidths[2], 10);
    EXPECT_FLOAT_EQ(layout.Height(), 60);
}

TEST(TextLayout, TabularDigitsTakeTheWidestDigitsAdvanceSoNumbersDoNotJitter) {
    FixedMetrics metrics;
    metrics.advances["1"] = 4;
    metrics.advances["7"] = 8;
    TextLayoutOptions tabular;
    tabular.tabularDigits = true;

    // Proportional digits: a 1 in the number moves the characters after it.
    EXPECT_NE(LayOut("111 coins", {}, metrics).lineWidths[0], LayOut("888 coins", {}, metrics).lineWidths[0]);

    const TextLayout ones = LayOut("111 coins", tabular, metrics);
    const TextLayout eights = LayOut("888 coins", tabular, metrics);
    // Both come to three cells of 10 and six characters of 10, which is 90; with proportional
    // digits "111 coins" is only 72.
    EXPECT_FLOAT_EQ(ones.lineWidths[0], eights.lineWidths[0]);
    // A digit is a piece of its own so it can be centred in its cell, while the text after the
    // number stays in one piece.
    ASSERT_EQ(ones.pieces.size(), 4u);
    EXPECT_FLOAT_EQ(ones.pieces[0].x, 3);   // a narrow digit sits in the middle of its cell
    EXPECT_FLOAT_EQ(ones.pieces[1].x, 13);  // the next cell starts one widest digit on
    EXPECT_EQ(ones.pieces[3].text, " coins");
    EXPECT_FLOAT_EQ(ones.pieces[3].x, eights.pieces[3].x);

    // A coloured number keeps its colour digit by digit.
    const TextLayout tagged = LayOut("<color=red>17</color>", tabular, metrics);
    ASSERT_EQ(tagged.pieces.size(), 2u);
    EXPECT_TRUE(tagged.pieces[0].tagged && tagged.pieces[1].tagged);
    // The 7 is 8 wide and sits (10 - 8) / 2 = 1 into the second cell, which starts at 10.
    EXPECT_FLOAT_EQ(tagged.pieces[1].x, 11);
}

TEST(TextLayout, LetterSpacingSpacesEveryCharacterButTheLast) {
    const FixedMetrics metrics;
    TextLayoutOptions options;
    options.letterSpacing = 2;
    const TextLayout layout = LayOut("ab\xC3\xA9", options, metrics);
    // Spacing gives each character its own piece. They start at 0, 12 and 24, and the width is 3 ×
    // 10 + 2 × 2 = 34, with no gap after the last.
    ASSERT_EQ(layout.pieces.size(), 3u);
    EXPECT_FLOAT_EQ(layout.pieces[1].x, 12);
    EXPECT_EQ(layout.pieces[2].text, "\xC3\xA9");
    EXPECT_FLOAT_EQ(layout.pieces[2].x, 24);
    EXPECT_FLOAT_EQ(layout.lineWidths[0], 34);

    // Wrapping counts the spacing: 3 characters with spacing are 34 wide.
    options.width = 33;
    options.wrap = true;
    // The letters alone are 30 wide and would fit in 33, so the two gaps are what forces the
    // break.
    EXPECT_EQ(LayOut("abc", options, metrics).LineCount(), 2);
}

TEST(TextLayout, AlignmentPlacesEachLineInTheBox) {
    const FixedMetrics metrics;
    const TextLayout layout = LayOut("abcd\nab", {}, metrics);  // lines 40 and 20 wide, 40 high
    struct Case {
        TextAnchor anchor;
        int line;
        Vec2 origin;
    };
    const std::vector<Case> cases = {
        {TextAnchor::UpperLeft, 0, {0, 0}},     {TextAnchor::UpperLeft, 1, {0, 20}},
        {TextAnchor::UpperCenter, 1, {40, 20}}, {TextAnchor::UpperRight, 0, {60, 0}},
        {TextAnchor::MiddleLeft, 0, {0, 30}},   {TextAnchor::MiddleCenter, 0, {30, 30}},
        {TextAnchor::MiddleRight, 1, {80, 50}}, {TextAnchor::LowerLeft, 0, {0, 60}},
        {TextAnchor::LowerCenter, 1, {40, 80}}, {TextAnchor::LowerRight, 1, {80, 80}},
    };
    for (const Case& c : cases) {
        const Vec2 origin = AlignLine(layout, c.line, c.anchor, 100, 100);
        EXPECT_FLOAT_EQ(origin.x, c.origin.x) << static_cast<int>(c.anchor) << " line " << c.line;
        EXPECT_FLOAT_EQ(origin.y, c.origin.y) << static_cast<int>(c.anchor) << " line " << c.line;
    }
}

TEST(TextLayout, TheTextComponentLaysOutWithItsOwnSettings) {
    const FixedMetrics metrics;
    World world;
    Text& text = world.CreateObject("Label").AddComponent<Text>();
    text.SetText("coins <color=red>1000</color>");
    text.SetWordWrap(true);
    text.SetLetterSpacing(1);  // canvas units: 2 pixels at 2 pixels per unit
    TextLayout layout;
    // 100 is a width in pixels: the text takes 10 × 10 + 9 × 2 = 118 and wraps, which it would not
    // do if the box were scaled to 200 as well.
    text.LayOut(metrics, 100, 2, layout);
    EXPECT_EQ(Describe(layout, metrics), "coins|{1}{0}{0}{0}");
    // Four digits of 10 and three gaps of 2 pixels.
    EXPECT_FLOAT_EQ(layout.lineWidths[1], 46);

    text.SetRichText(false);
    text.SetWordWrap(false);
    text.SetOverflow(TextOverflow::Ellipsis);
    text.SetLetterSpacing(0);
    text.LayOut(metrics, 100, 2, layout);
    // With rich text off the tag is plain text: nine characters and the ellipsis fill 100.
    EXPECT_EQ(Describe(layout, metrics), "coins <co\xE2\x80\xA6");
}

// A text laid out again and again into the layout it had keeps that layout's storage: what it
// gives must be what a fresh layout gives (nothing left over from a longer text before), and once
// it has held every text of a round, another round allocates nothing.
TEST(TextLayout, ALayoutLaidOutAgainMatchesAFreshOneAndStopsAllocating) {
    FixedMetrics metrics;
    metrics.advances["1"] = 6;
    World world;
    Text& text = world.CreateObject("Label").AddComponent<Text>();
    text.SetWordWrap(true);
    text.SetTabularDigits(true);
    constexpr float kWidth = 120;
    // Short and empty texts follow long ones, so a piece or a line width that outlived its text
    // would show up.
    const std::vector<std::string> round{
        "999,999",
        "<color=red>a rather long first word</color> and <color=#00ff00>more</color>\nsecond line",
        "1,000,000",
        "x",
        "",
        "two\n\nlines with a gap between them that wrap",
        "998,765",
    };
    TextLayout kept;
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& source : round) {
            text.SetText(source);
            text.LayOut(metrics, kWidth, 1, kept);
            // A new component as well as a new layout, since Text holds parsed runs between calls.
            Text& once = world.CreateObject("Once").AddComponent<Text>();
            once.SetWordWrap(true);
            once.SetTabularDigits(true);
            once.SetText(source);
            TextLayout fresh;
            once.LayOut(metrics, kWidth, 1, fresh);
            EXPECT_EQ(Describe(kept, metrics), Describe(fresh, metrics)) << source;
            EXPECT_EQ(kept.lineWidths, fresh.lineWidths) << source;
            ASSERT_EQ(kept.pieces.size(), fresh.pieces.size()) << source;
            for (std::size_t i = 0; i < kept.pieces.size(); ++i) {
                EXPECT_EQ(kept.pieces[i].x, fresh.pieces[i].x) << source << " piece " << i;
                EXPECT_EQ(kept.pieces[i].color, fresh.pieces[i].color) << source << " piece " << i;
            }
        }
    }
    // Counting starts only here, after two full rounds, and covers nothing but SetText and LayOut;
    // the comparisons above allocate strings of their own.
    testing::AllocationScope scope;
    for (const std::string& source : round) {
        text.SetText(source);
        text.LayOut(metrics, kWidth, 1, kept);
    }
    EXPECT_EQ(scope.Count(), 0u);
}

// A label given one new value after another (a pooled plane's, each time it is sent) parses each
// into its runs without allocating from its second value on: the second parse is the first with
// runs to take back, and it must find room for them made before, whatever frame it comes in.
TEST(TextRuns, ALabelsSecondValueOfTheSameShapeParsesWithoutAllocating) {
    struct Case {
        const char* name;
        bool rich;
        float letterSpacing;
        const char* first;
        const char* second;
        const char* secondRuns;  // joined by '|'
    };
    // Each second value has as many runs as the first and no longer texts, so the storage made for
    // the first is enough for it.
    const Case cases[] = {
        {"a number", true, 0, "1050", "980", "980"},
        {"a coloured number", true, 0, "<color=red>10</color> coins", "<color=red>9</color> coins",
         "9| coins"},
        {"two lines, plain", false, 0, "first\nline", "other\nline", "other|line"},
        {"letter-spaced", true, 2, "<color=red>1</color>2", "<color=red>3</color>4", "3|4"},
    };
    for (const Case& c : cases) {
        World world;
        Text& text = world.CreateObject("Label").AddComponent<Text>();
        text.SetRichText(c.rich);
        text.SetLetterSpacing(c.letterSpacing);
        text.SetText(c.first);
        // The result is ignored: the call makes sure that the first value is parsed before
        // counting starts.
        text.Runs();
        std::size_t allocations = 0;
        {
            testing::AllocationScope scope;
            text.SetText(c.second);
            text.Runs();
            // Read inside the scope, before the message and joined below can allocate.
            allocations = scope.Count();
        }
        EXPECT_EQ(allocations, 0u) << c.name;
        std::string joined;
        for (const TextRun& run : text.Runs()) {
            joined += (joined.empty() ? "" : "|") + run.text;
        }
        EXPECT_EQ(joined, c.secondRuns) << c.name;
    }
}

}  // namespace
}  // namespace engine
