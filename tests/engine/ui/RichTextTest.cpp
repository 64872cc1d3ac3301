/*
 * Checks how text with colour tags is cut into runs of one colour on one line. Most cases go
 * straight to the parser and compare a compact description of its runs. The later tests go through
 * a Text component, where changing the text, the rich text switch or the letter spacing must show
 * in the runs that are read next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// A run written as "text@line" with "#rrggbb" appended when the run is tagged.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& run : runs) {
        out += "[" + run.text + "@" + std::to_string(run.line);
        if (run.tagged) {
            char hex[16];
            // Adding a half before the cast rounds to the nearest value; plain truncation could
            // turn a channel of 165 into 164. Alpha is not printed, so it has a test of its own.
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<int>(run.color.r * 255 + 0.5f),
                          static_cast<int>(run.color.g * 255 + 0.5f),
                          static_cast<int>(run.color.b * 255 + 0.5f));
            out += hex;
        }
        out += "]";
    }
    return out;
}

TEST(RichText, ColourTagsBecomeRunsAndEverythingElseStaysLiteral) {
    struct Case {
        const char* source;
        const char* runs;
    };
    const std::vector<Case> cases = {
        {"plain", "[plain@0]"},
        {"a <color=#ff8000>b</color> c", "[a @0][b@0#ff8000][ c@0]"},
        {"<color=red>x<color=#00ff00>y</color>z</color>", "[x@0#ff0000][y@0#00ff00][z@0#ff0000]"},
        {"<COLOR=Yellow>loud</Color>", "[loud@0#ffff00]"},
        {"<color=\"orange\">q</color>", "[q@0#ffa500]"},
        {"<color=#11223344>alpha</color>", "[alpha@0#112233]"},
        // Not colour tags: shown as written.
        {"<b>bold</b>", "[<b>bold</b>@0]"},
        {"<color=#12>short</color>", "[<color=#12>short</color>@0]"},
        {"<color=notacolour>x</color>", "[<color=notacolour>x</color>@0]"},
        {"<color=red>never closed", "[<color=red>never closed@0]"},
        {"stray</color> close", "[stray</color> close@0]"},
        {"<color=red", "[<color=red@0]"},
        {"1 < 2 > 0", "[1 < 2 > 0@0]"},
        {"<color=red>a</color></color>", "[a@0#ff0000][</color>@0]"},
        // Line breaks split runs, also inside a tag.
        {"one\ntwo", "[one@0][two@1]"},
        {"<color=lime>up\ndown</color>\n\nend", "[up@0#00ff00][down@1#00ff00][end@3]"},
        {"", ""},
    };
    // The vector is reused between cases, so the parser has to drop the old runs. The empty source
    // at the end would fail if it merely appended.
    std::vector<TextRun> runs;
    for (const Case& c : cases) {
        ParseRichText(c.source, runs);
        EXPECT_EQ(Describe(runs), c.runs) << c.source;
    }
}

TEST(RichText, TaggedRunsKeepTheTagAlpha) {
    std::vector<TextRun> runs;
    ParseRichText("<color=#ffffff80>half</color>", runs);
    ASSERT_EQ(runs.size(), 1u);
    // The last two hex digits, 80, are 128 of 255.
    EXPECT_NEAR(runs[0].color.a, 128.0f / 255.0f, 1e-6);
}

TEST(RichText, TextReparsesOnlyAfterAChangeAndPlainModeShowsTags) {
    World world;
    Text& text = world.CreateObject("Label").AddComponent<Text>();
    text.SetText("<color=red>hot</color>");
    const std::vector<TextRun>* first = &text.Runs();
    ASSERT_EQ(first->size(), 1u);
    EXPECT_TRUE((*first)[0].tagged);
    EXPECT_EQ((*first)[0].text, "hot");

    text.SetRichText(false);
    // The text itself has not changed, so switching the mode alone must make the runs be built
    // anew.
    ASSERT_EQ(text.Runs().size(), 1u);
    EXPECT_EQ(text.Runs()[0].text, "<color=red>hot</color>");
    EXPECT_FALSE(text.Runs()[0].tagged);

    // Rich text is still off here: line breaks split runs in plain mode too.
    text.SetText("a\nb");
    EXPECT_EQ(text.LineCount(), 2);
    ASSERT_EQ(text.Runs().size(), 2u);
    EXPECT_EQ(text.Runs()[1].line, 1);
}

TEST(RichText, LetterSpacingGivesEveryCharacterItsOwnRunKeepingColourAndLine) {
    World world;
    Text& text = world.CreateObject("Label").AddComponent<Text>();
    // The accented letter takes two bytes in UTF-8, so the split must go by character and not by
    // byte. The line break yields no run of its own.
    text.SetText("a<color=#ff0000>éb</color>\nz");
    text.SetLetterSpacing(10);
    EXPECT_EQ(Describe(text.Runs()), "[a@0][é@0#ff0000][b@0#ff0000][z@1]");
    // Without spacing, neighbours of the same colour and line form one run again.
    text.SetLetterSpacing(0);
    EXPECT_EQ(Describe(text.Runs()), "[a@0][éb@0#ff0000][z@1]");
}

}  // namespace
}  // namespace engine
