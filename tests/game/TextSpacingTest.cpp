/*
 * Loads a TextSpacing component from a JSON template beside a Text and checks that it drives the
 * letter spacing of that Text while its object is active. Deactivating the object puts the spacing
 * back to 0.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "engine/resources/TemplateError.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/GameComponents.h"

namespace lumbra {
namespace {

TEST(TextSpacing, SpreadsTheLettersOfItsTextWhileEnabled) {
    engine::World world;
    // Both sets of component types are registered before the template that names them is
    // instantiated.
    engine::RegisterUiComponents(world.Components());
    RegisterGameComponents(world.Components());
    engine::GameObject& title = world.Instantiate(engine::Template::Parse(
        R"({ "name": "Title", "components": [ { "type": "Text", "text": "LOTTO" },
                                               { "type": "TextSpacing", "_textSpacing": 6 } ] })",
        "Title.json"));
    auto* text = title.GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->LetterSpacing(), 6);
    EXPECT_EQ(text->Runs().size(), 5u);  // one run per letter, each placed on its own

    title.SetActive(false);
    EXPECT_FLOAT_EQ(text->LetterSpacing(), 0);

    // The template says "spacing" where the loaded one above says "_textSpacing"; it must fail
    // with an error.
    EXPECT_THROW(
        world.Instantiate(engine::Template::Parse(
            R"({ "name": "T", "components": [ { "type": "TextSpacing", "spacing": 6 } ] })", "T.json")),
        engine::TemplateError);
}

}  // namespace
}  // namespace lumbra
