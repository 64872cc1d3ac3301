/*
 * Lays out the settings message with a substitute font and compares the result with the measured
 * bounds of its view. The scene is booted and the panel opened by a click, so the text and its
 * rectangle are those of the running interface. The layout is then computed separately, with
 * metrics that need no font file.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiTestDriver.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

// A font a little wider than the UI font on average: every character takes 0.6 of the size.
class WideMetrics : public engine::GlyphMetrics {
  public:
    explicit WideMetrics(float size) : mAdvance(0.6f * size), mLine(1.2f * size) {}
    float Advance(std::string_view text) const override {
        float width = 0;
        for (char c : text) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and add no width: a three-byte
            // character still counts as one advance.
            width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : mAdvance;
        }
        return width;
    }
    float LineHeight() const override { return mLine; }

  private:
    float mAdvance;
    float mLine;
};

std::set<std::string> WordsOf(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.insert(word);
    }
    return words;
}

class SettingsText : public testing::GameScene {};

// The settings message wraps inside its scroll view: no line is cut inside a word, none runs
// past the view's width, and the whole message fits the scrolled content.
TEST_F(SettingsText, TheMessageWrapsAtWordsInsideItsView) {
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    ASSERT_TRUE(engine::Click(*World, "Game/Canvas/UIManager/BasePanel/MainPanel/SettingBtn"));
    // Lets the panel finish popping open before its bounds are measured.
    StepSeconds(0.6);
    ASSERT_TRUE(Visible("FirstLevelPanel/SettingPanel"));

    engine::GameObject& content = *Find("FirstLevelPanel/SettingPanel/Message/Scroll View/Viewport/Content");
    const engine::Text& message = *content.GetComponent<engine::Text>();
    ASSERT_TRUE(message.WordWrap());
    const float width = engine::CanvasBounds(content.GetTransform()).width;
    const float height = engine::CanvasBounds(content.GetTransform()).height;
    ASSERT_GT(width, 100);

    const WideMetrics metrics(static_cast<float>(message.FontSize()));
    engine::TextLayout layout;
    message.LayOut(metrics, width, 1, layout);
    const std::set<std::string> words = WordsOf(message.GetText());
    std::vector<std::string> lines(static_cast<std::size_t>(layout.LineCount()));
    for (const engine::TextPiece& piece : layout.pieces) {
        // A line may consist of several pieces. They are joined first, since a word spread over
        // two pieces would otherwise look cut.
        lines[static_cast<std::size_t>(piece.line)] += piece.text;
    }
    // Without at least one wrapped line, the checks in the loop would say nothing about where
    // lines break.
    EXPECT_GT(layout.LineCount(), message.LineCount()) << "nothing wrapped";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(layout.lineWidths[i], width) << "line " << i << " \"" << lines[i] << "\"";
        for (const std::string& word : WordsOf(lines[i])) {
            // The first half of a cut word is not in the set of whole words, so it shows up here.
            EXPECT_TRUE(words.count(word)) << "line " << i << " cuts a word: \"" << lines[i] << "\"";
        }
    }
    EXPECT_LE(layout.Height(), height) << "the end of the message lies below its content";
}

}  // namespace
}  // namespace lumbra
