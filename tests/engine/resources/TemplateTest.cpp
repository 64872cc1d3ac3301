/*
 * Follows JSON text until it becomes live objects. Template::Parse takes the text and a source
 * name, then World::Instantiate or World::LoadScene builds the tree, asking the world's component
 * registry for a factory by type name. Mistakes in syntax or fields surface while parsing, but
 * unknown component types and bad component properties only while instantiating, so a template can
 * parse well and still fail later. Both stages throw TemplateError, and the tests match its text
 * for the source name and the place in the JSON. Component types have to be registered with a
 * world before a template that names them is instantiated there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "engine/resources/TemplateError.h"

namespace engine {
namespace {

// Finds its child in Awake: proves the whole tree exists before anything wakes.
struct Label : Behaviour {
    Label(GameObject& owner, std::string text) : Behaviour(owner), text(std::move(text)) {}
    // The result is stored because Awake has already run by the time Instantiate returns; the test
    // can only read it afterwards.
    void Awake() override { sawChild = GetGameObject().Find("Child") != nullptr; }
    std::string text;
    bool sawChild = false;
};

void RegisterLabel(World& world) {
    world.Components().Register("Label", [](GameObject& object, const nlohmann::json& properties) {
        // at() throws when "text" is missing, and the bad-property test relies on that:
        // Instantiate turns it into a TemplateError naming the component.
        object.AddComponent<Label>(properties.at("text").get<std::string>());
    });
}

// "rotation" and "scale" are single numbers here: 45 is read back as the z angle and 2 as the x
// scale. The child is inactive, so finding it also shows that Find does not skip inactive objects.
constexpr const char* kPanel = R"({
  "name": "Panel", "tag": "UI", "layer": 5,
  "transform": { "position": [10, 20], "rotation": 45, "scale": 2, "size": [300, 100] },
  "components": [ { "type": "Label", "text": "hello" } ],
  "children": [ { "name": "Child", "active": false } ]
})";

TEST(Template, InstantiateBuildsTheTreeThenWakesIt) {
    World world;
    RegisterLabel(world);
    // One const template is instantiated twice, so building from it must leave it unchanged.
    const Template panel = Template::Parse(kPanel, "panels/Panel.json");
    GameObject& a = world.Instantiate(panel);
    GameObject& b = world.Instantiate(panel, &a);

    EXPECT_EQ(a.Tag(), "UI");
    EXPECT_EQ(a.Layer(), 5);
    EXPECT_FLOAT_EQ(a.GetTransform().LocalPosition().y, 20);
    EXPECT_FLOAT_EQ(a.GetTransform().LocalEulerAngles().z, 45);
    EXPECT_FLOAT_EQ(a.GetTransform().LocalScale().x, 2);
    EXPECT_FLOAT_EQ(a.GetTransform().SizeDelta().x, 300);
    ASSERT_NE(a.GetComponent<Label>(), nullptr);
    EXPECT_EQ(a.GetComponent<Label>()->text, "hello");
    EXPECT_TRUE(a.GetComponent<Label>()->sawChild);
    EXPECT_FALSE(a.Find("Child")->ActiveSelf());
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_NE(b.GetComponent<Label>(), a.GetComponent<Label>());
}

struct BadCase {
    const char* text;
    const char* expected;  // a fragment of the error message
};

TEST(Template, BadFilesNameTheFileAndThePlace) {
    const std::vector<BadCase> cases = {
        {"{ \"name\": \"A\",\n  \"children\": [ } ", "bad.json: line 2, column 17: not valid JSON"},
        {R"({ "children": [] })", "bad.json: /: missing required field \"name\""},
        {R"({ "name": "A", "children": [ { "name": "B" }, { "active": true } ] })",
         "bad.json: /children/1: missing required field \"name\""},
        {R"({ "name": 7 })", "bad.json: /name: \"name\" must be a string"},
        {R"({ "name": "A", "transform": { "position": "left" } })", "bad.json: /transform/position: "},
        {R"({ "name": "A", "transform": { "colour": [1, 2] } })", "unknown transform field \"colour\""},
        {R"({ "name": "A", "components": [ { "text": "x" } ] })",
         "bad.json: /components/0: missing required field \"type\""},
        {R"({ "name": "A", "active": "yes" })", "bad.json: /active:"},
        {"", "bad.json: line 1, column 1: not valid JSON"},
    };
    for (const BadCase& c : cases) {
        try {
            Template::Parse(c.text, "bad.json");
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << "message: " << e.what() << "\nexpected: " << c.expected;
        }
    }
}

TEST(Template, UnknownComponentOrBadPropertyFailsBeforeAnythingIsAdded) {
    World world;
    RegisterLabel(world);
    const Template unknown = Template::Parse(
        R"({ "name": "A", "children": [ { "name": "B", "components": [ { "type": "Imgae" } ] } ] })",
        "panels/A.json");
    EXPECT_THROW(
        {
            try {
                world.Instantiate(unknown);
            } catch (const TemplateError& e) {
                EXPECT_STREQ(e.what(),
                             "panels/A.json: /children/0/components/0: unknown component type \"Imgae\"");
                // Rethrown so that EXPECT_THROW still sees the exception after its text has been
                // checked.
                throw;
            }
        },
        TemplateError);
    const Template badProperty =
        Template::Parse(R"({ "name": "A", "components": [ { "type": "Label" } ] })", "x.json");
    try {
        world.Instantiate(badProperty);
        ADD_FAILURE() << "a label without text was accepted";
    } catch (const TemplateError& e) {
        // Only the prefix is compared; the reason after it depends on what the factory threw.
        EXPECT_NE(std::string(e.what()).find("x.json: /components/0 (Label):"), std::string::npos)
            << e.what();
    }
    // In the first template the root "A" is valid and only its child is at fault, yet not even
    // that root may remain.
    EXPECT_TRUE(world.Roots().empty());
    EXPECT_EQ(world.BehaviourCount(), 0u);
}

TEST(Template, LoadSceneKeepsPersistentRootsAndTellsListenersBeforeTheFirstFrame) {
    World world;
    RegisterLabel(world);
    GameObject& agent = world.CreateObject("[Agent]");
    world.DontDestroyOnLoad(agent);
    world.CreateObject("Old");
    bool started = false;
    // Holds a reference to the test's own flag, so the listener can read it without looking the
    // component up.
    struct Starter : Behaviour {
        Starter(GameObject& o, bool& s) : Behaviour(o), started(s) {}
        void Start() override { started = true; }
        bool& started;
    };
    world.Components().Register(
        "Starter", [&started](GameObject& o, const nlohmann::json&) { o.AddComponent<Starter>(started); });
    int notified = 0;
    // Runs inside LoadScene, when the new objects can be found but no Start has run.
    world.AddSceneLoadedListener([&] {
        ++notified;
        EXPECT_FALSE(started);
        EXPECT_NE(world.Find("Scene/Entry"), nullptr);
    });
    world.LoadScene(Template::Parse(
        R"({ "name": "Scene", "children": [ { "name": "Entry", "components": [ { "type": "Starter" } ] } ] })",
        "scenes/Main.json"));
    EXPECT_EQ(notified, 1);
    // "Old" is gone as soon as LoadScene returns, with no frame run in between.
    EXPECT_EQ(world.Find("Old"), nullptr);
    EXPECT_EQ(world.Find("[Agent]"), &agent);
    world.RunFrame(0.016);
    EXPECT_TRUE(started);

    // A broken scene leaves the running one alone.
    world.Components().Register("Starter", nullptr);
    // "Nope" has no factory, and this must be found out before the current scene is taken down.
    EXPECT_THROW(world.LoadScene(
                     Template::Parse(R"({ "name": "S2", "components": [ { "type": "Nope" } ] })", "s2.json")),
                 TemplateError);
    EXPECT_NE(world.Find("Scene/Entry"), nullptr);
}

}  // namespace
}  // namespace engine
