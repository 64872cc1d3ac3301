/*
 * Exercises keyboard text entry from the bottom up: the UTF-8 editing helpers on bare strings,
 * then an InputField driven by clicks, typed text and keys in a small scene, then text set by the
 * program. The scene tests share a fixture that journals the host's on and off calls, the value
 * changes and the finished edits. A click has to give a field the keyboard before typed text can
 * reach it, and the journals grow through a test, so later counts build on earlier steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/ui/Utf8Edit.h"

namespace engine {
namespace {

TEST(Utf8Edit, AppendKeepsWholeTypeableCodePointsUpToTheLimit) {
    struct Case {
        const char* name;
        std::string before;
        std::string typed;
        // Counted in code points with the text already there included; 0 sets no limit. With two é
        // before and a limit of 3, only the x of "xyz" fits.
        std::size_t limit;
        std::string after;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: "\x7F"
    // followed directly by d would be read as the single escape \x7Fd.
    const std::vector<Case> cases = {
        {"ascii", "ab", "cd", 0, "abcd"},
        {"two-, three- and four-byte", "", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0,
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"limit counts code points, not bytes", "\xC3\xA9\xC3\xA9", "xyz", 3, "\xC3\xA9\xC3\xA9x"},
        {"a full field takes nothing", "abc", "d", 3, "abc"},
        {"controls dropped (newline, tab, DEL, C1)", "",
         "a\nb\tc\x7F"
         "d\xC2\x85"
         "e",
         0, "abcde"},
        {"stray continuation and cut sequence dropped", "",
         "a\x80"
         "b\xE2\x82",
         0, "ab"},
        {"overlong form and surrogate dropped", "",
         "\xC0\xAF"
         "x\xED\xA0\x80"
         "y",
         0, "xy"},
        {"past U+10FFFF dropped", "", "\xF4\x90\x80\x80z", 0, "z"},
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        const bool changed = AppendTyped(text, c.typed, c.limit);
        EXPECT_EQ(text, c.after) << c.name;
        // The return value must tell a real change from a refused one: a full "abc" stays as it
        // is, so false is expected there.
        EXPECT_EQ(changed, c.after != c.before) << c.name;
    }
}

TEST(Utf8Edit, RemoveLastCodePointTakesAllItsBytes) {
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    for (const char* left : {"a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9", "a", ""}) {
        EXPECT_TRUE(RemoveLastCodePoint(text));
        EXPECT_EQ(text, left);
    }
    EXPECT_FALSE(RemoveLastCodePoint(text));
    EXPECT_EQ(CodePointCount("a\xC3\xA9\xF0\x9F\x98\x80"), 3u);
}

// Name covers y 160 to 240 and Mail -40 to 40, both in front of Back, which leaves points such as
// (0, -400) to Back alone. The labels are no raycast targets, so a press lands on the field's own
// Image.
constexpr const char* kFieldsScene = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Back", "transform": { "size": [700, 1200] }, "components": [ { "type": "Image" } ] },
    { "name": "Name", "transform": { "position": [0, 200], "size": [400, 80] },
      "components": [ { "type": "Image" }, { "type": "InputField", "placeholder": "your name", "characterLimit": 5 } ],
      "children": [ { "name": "Text", "transform": { "size": [380, 70] },
                      "components": [ { "type": "Text", "raycastTarget": false } ] } ] },
    { "name": "Mail", "transform": { "position": [0, 0], "size": [400, 80] },
      "components": [ { "type": "Image" }, { "type": "InputField" } ],
      "children": [ { "name": "Text", "transform": { "size": [380, 70] },
                      "components": [ { "type": "Text", "raycastTarget": false } ] } ] }
  ]
})";

class RecordingHost : public TextInputHost {
  public:
    void SetTextInputActive(bool active) override { calls.push_back(active); }
    std::vector<bool> calls;
};

struct FieldsScene : testing::UiScene {
    FieldsScene() {
        Add(kFieldsScene);
        world.Get<TextInput>().SetHost(&host);
        name = At("Canvas/Name").GetComponent<InputField>();
        mail = At("Canvas/Mail").GetComponent<InputField>();
        name->onValueChanged.AddListener([this](const std::string& text) { changes.push_back(text); });
        name->onEndEdit.AddListener([this](const std::string& text) { ends.push_back(text); });
        // Drops any calls made during setup, so a test sees only those its own input causes.
        host.calls.clear();
    }
    // The edit ends before the journals it writes to go (the world outlives them).
    ~FieldsScene() {
        world.Get<TextInput>().EndEdit();
        // host is a member here and world sits in the base, so host dies first and the world must
        // not keep its address.
        world.Get<TextInput>().SetHost(nullptr);
    }
    // Reads the child label, which may hold the placeholder or the caret, whereas GetText on the
    // field gives the stored value alone.
    std::string Shown(const char* field) {
        return At(std::string("Canvas/") + field + "/Text").GetComponent<Text>()->GetText();
    }

    RecordingHost host;
    InputField* name = nullptr;
    InputField* mail = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST(InputField, ClickTypeBackspaceAndEnterEditTheFieldThatHasTheKeyboard) {
    FieldsScene scene;
    World& world = scene.world;
    EXPECT_EQ(scene.Shown("Name"), "your name");
    Type(world, "lost");  // nothing has the keyboard yet
    EXPECT_EQ(scene.name->GetText(), "");
    EXPECT_TRUE(scene.host.calls.empty());

    ASSERT_TRUE(Click(world, "Canvas/Name"));
    EXPECT_TRUE(scene.name->IsFocused());
    EXPECT_EQ(scene.host.calls, std::vector<bool>{true});
    EXPECT_EQ(scene.Shown("Name"), "|");  // no placeholder while edited; the caret at the end
    Type(world, "Jos\xC3\xA9");
    EXPECT_EQ(scene.Shown("Name"), "Jos\xC3\xA9|");
    Type(world, "phine");  // the limit is 5 code points: one more fits
    EXPECT_EQ(scene.name->GetText(), "Jos\xC3\xA9p");
    PressKey(world, EditKey::Backspace);
    PressKey(world, EditKey::Backspace);  // the two-byte é goes whole
    EXPECT_EQ(scene.name->GetText(), "Jos");
    // One entry for each typed chunk or key that changes the text, not one per character: "phine"
    // adds a single entry, and "lost" added none.
    EXPECT_EQ(scene.changes, (std::vector<std::string>{"Jos\xC3\xA9", "Jos\xC3\xA9p", "Jos\xC3\xA9", "Jos"}));

    PressKey(world, EditKey::Enter);
    EXPECT_FALSE(scene.name->IsFocused());
    EXPECT_EQ(scene.ends, std::vector<std::string>{"Jos"});
    EXPECT_EQ(scene.host.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(scene.Shown("Name"), "Jos");
    Type(world, "x");
    EXPECT_EQ(scene.name->GetText(), "Jos");
}

TEST(InputField, TabAPressElsewhereAnotherFieldOrHidingEndTheEdit) {
    FieldsScene scene;
    World& world = scene.world;
    Click(world, "Canvas/Name");
    PressKey(world, EditKey::Tab);
    // Nothing was typed, yet the edit still reports its end.
    EXPECT_EQ(scene.ends.size(), 1u);

    Click(world, "Canvas/Name");
    ClickPoint(world, {0, -400});  // a press outside the field, on the back
    EXPECT_EQ(scene.ends.size(), 2u);
    EXPECT_EQ(world.Get<TextInput>().Focused(), nullptr);

    Click(world, "Canvas/Name");
    Click(world, "Canvas/Name");  // a second tap keeps the edit going
    EXPECT_EQ(scene.ends.size(), 2u);
    Click(world, "Canvas/Mail");  // the keyboard moves on
    EXPECT_EQ(scene.ends.size(), 3u);
    EXPECT_EQ(world.Get<TextInput>().Focused(), scene.mail);
    Type(world, "a@b");
    EXPECT_EQ(scene.mail->GetText(), "a@b");
    EXPECT_EQ(scene.name->GetText(), "");

    scene.At("Canvas/Mail").SetActive(false);
    EXPECT_EQ(world.Get<TextInput>().Focused(), nullptr);
    EXPECT_EQ(scene.host.calls.back(), false);

    Click(world, "Canvas/Name");
    // The field is destroyed in mid-edit, so the focus must let go of it. scene.name dangles from
    // here on and must not be used.
    world.DestroyImmediate(scene.At("Canvas/Name"));
    EXPECT_EQ(world.Get<TextInput>().Focused(), nullptr);
    EXPECT_EQ(scene.host.calls.back(), false);
    Type(world, "after");  // nothing left to reach
}

TEST(InputField, TypedTextWaitsForTheTapQueuedBeforeItInTheSameFrame) {
    FieldsScene scene;
    World& world = scene.world;
    const Vec2 centre{0, 200};
    PointerInput& pointer = world.Get<PointerInput>();
    pointer.PointerDown(centre);
    pointer.PointerUp(centre);
    world.Get<TextInput>().TypeText("Al");
    world.Get<TextInput>().PressKey(EditKey::Backspace);
    // Everything queued above is handled in this one step. The tap has to go first, then the text,
    // then the key: "Al" loses its l. Handled before the tap, the text would find no field and be
    // lost.
    world.Step(1.0 / 60.0);
    EXPECT_EQ(scene.name->GetText(), "A");
}

TEST(InputField, ProgramTextIsKeptToTypeableCharactersAndTheLimitWithoutCallbacks) {
    FieldsScene scene;
    scene.name->SetText(
        "a\nb\xFF"
        "cdefg");
    // The newline and the byte FF go first and the limit of 5 then cuts "abcdefg" to "abcde";
    // counted before the filter, the limit would leave fewer.
    EXPECT_EQ(scene.name->GetText(), "abcde");
    scene.name->SetCharacterLimit(2);
    EXPECT_EQ(scene.name->GetText(), "ab");
    EXPECT_TRUE(scene.changes.empty());
    EXPECT_THROW(
        scene.Add(R"({ "name": "Bad", "components": [ { "type": "InputField", "characterLimit": -1 } ] })"),
        std::exception);
}

}  // namespace
}  // namespace engine
