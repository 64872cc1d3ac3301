/*
 * Checks that JSON templates build colliders, sounds and skeleton animations with the given
 * values, and that faulty templates are refused with a message that locates the fault. Every test
 * gets a new fixture, which registers the components, writes a small sound file and points
 * Resources at its folder before anything is built. Build parses and instantiates a template;
 * ErrorOf wraps it and turns a TemplateError into text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/MotionComponents.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavBytes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TemplateError.h"

namespace engine {
namespace {

class MotionTemplates : public ::testing::Test {
  protected:
    MotionTemplates() {
        RegisterMotionComponents(world.Components());
        std::filesystem::create_directories(mAssets / "Sounds");
        // 6000 samples at 8000 per second last 0.75 s, the clip length the first test expects.
        const auto bytes = testing::MakeWav(8000, 1, 6000);
        std::ofstream out(mAssets / "Sounds" / "boom.wav", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        world.Get<Resources>().SetRoot(mAssets);
    }
    ~MotionTemplates() override { std::filesystem::remove_all(mAssets); }

    GameObject& Build(const std::string& json) {
        // The second argument is the file name that error messages quote; no such file is written.
        return world.Instantiate(Template::Parse(json, "Objects/Plane.json"));
    }
    std::string ErrorOf(const std::string& json) {
        try {
            Build(json);
        } catch (const TemplateError& e) {
            return e.what();
        }
        // An empty result means the template was accepted, which fails the message checks.
        // Exceptions of other types are not caught and fail the test directly.
        return "";
    }

    // The process id keeps test processes running at the same time from deleting each other's
    // files.
    const std::filesystem::path mAssets =
        std::filesystem::temp_directory_path() / ("lumbra_motion_" + std::to_string(::getpid()));
    World world;
};

TEST_F(MotionTemplates, APlaneTemplateGetsItsColliderSoundAndExplosion) {
    GameObject& plane = Build(R"({
      "name": "Plane", "transform": { "size": [300, 120] },
      "components": [ { "type": "BoxCollider2D", "offset": [0, 10] },
                      { "type": "AudioSource", "clip": "Sounds/boom", "volume": 0.5, "bus": "effects" } ],
      "children": [ { "name": "Explosion", "components": [
          { "type": "SkeletonAnimation", "animations": { "start": 0.9, "idle": 1 }, "animation": "idle", "loop": true } ] } ]
    })");
    auto* collider = plane.GetComponent<BoxCollider2D>();
    ASSERT_NE(collider, nullptr);
    // The collider entry gives no size, so the expected 300 by 120 comes from the transform.
    EXPECT_EQ(collider->Size(), (Vec2{300, 120}));
    EXPECT_EQ(collider->Offset(), (Vec2{0, 10}));
    auto* source = plane.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    // The clip's name is the last part of "Sounds/boom", without folder or extension.
    EXPECT_EQ(source->Clip()->Name(), "boom");
    EXPECT_DOUBLE_EQ(source->Clip()->Length(), 0.75);
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    auto* skeleton = plane.Find("Explosion")->GetComponent<SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->CurrentAnimation(), "idle");
    EXPECT_TRUE(skeleton->IsLooping());
    EXPECT_DOUBLE_EQ(skeleton->Duration("start"), 0.9);
}

TEST_F(MotionTemplates, BadPropertiesNameTheFileTheComponentAndTheFault) {
    // One component entry and a fragment of the message it must cause.
    struct Case {
        const char* components;
        const char* message;
    };
    // Each entry has a single fault, so the expected message cannot come from another one. The
    // misspelt "sise" is deliberate.
    const Case cases[] = {
        {R"({ "type": "BoxCollider2D", "size": [1] })", "\"size\" must be two numbers"},
        {R"({ "type": "BoxCollider2D", "sise": [1, 1] })", "unknown property \"sise\""},
        {R"({ "type": "AudioSource", "clip": "Sounds/missing" })", "Sounds/missing: no such sound"},
        {R"({ "type": "AudioSource", "bus": "voice" })", "\"bus\" must be"},
        {R"({ "type": "AudioSource", "volume": 3 })", "\"volume\" must be between 0 and 1"},
        {R"({ "type": "SkeletonAnimation" })", "\"animations\" must name"},
        {R"({ "type": "SkeletonAnimation", "animations": { "start": "long" } })",
         "animation \"start\" needs"},
        {R"({ "type": "SkeletonAnimation", "animations": { "start": 1 }, "animation": "breath" })",
         "names \"breath\", which is not defined"},
    };
    for (const Case& c : cases) {
        const std::string message =
            ErrorOf(std::string(R"({ "name": "Plane", "components": [ )") + c.components + " ] }");
        // Each template holds one component, so the reported position is always index 0.
        EXPECT_NE(message.find("Objects/Plane.json: /components/0"), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // All cases share one world, so an object left behind by any of them would show up here.
    EXPECT_TRUE(world.Roots().empty()) << "a failed template adds nothing";
}

}  // namespace
}  // namespace engine
