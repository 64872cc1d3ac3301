/*
 * Plays rewarded and full-screen adverts through LumbraApp::Ad() and checks what the player sees
 * and can press, next to what the show callback receives. Each test calls Start with a script,
 * steps the world past loading, shows the advert, then steps on to its end and clicks the close.
 * Objects are looked up by path under the "Top" layer that Start creates, so Start has to run
 * before any lookup or show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "framework/ads/AdManager.h"
#include "framework/ads/IronSourceRuntime.h"
#include "framework/ads/StandInAdvert.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/module/TransformHub.h"
#include "framework/core/setting/SettingManager.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// The game's top layer with a full-screen button on it, standing for whatever screen is open.
class StandInAdvertTest : public testing::FrameworkFixture {
  protected:
    // Returns the runtime behind LumbraApp::Ad() so that a test can also ask its Sdk() whether an
    // advert is showing.
    IronSourceRuntime& Start(const std::string& pScript) {
        engine::GameObject& top = world->CreateObject("Top", nullptr);
        top.GetTransform().SetAnchorMin({0, 0});
        top.GetTransform().SetAnchorMax({1, 1});
        TransformHub::SetTopUI(&top);
        engine::GameObject& screen = world->CreateObject("Screen", &top);
        screen.GetTransform().SetAnchorMin({0, 0});
        screen.GetTransform().SetAnchorMax({1, 1});
        screen.AddComponent<engine::Image>();
        screen.AddComponent<engine::Button>().onClick.AddListener([this] { ++screenPresses; });

        // The script is spliced into the JSON text unescaped, so it must hold no quotes or
        // backslashes.
        ModuleHub::Setting().Load(R"({ "allSetting": [ { "name": "Max", "group": "Ad", "param": [] },
                                     { "name": "IronSource", "group": "Ad", "param": [
                                       { "android": "is-key|rv1|is1", "ios": "" },
                                       { "android": ")" +
                                      pScript + R"(", "ios": "" } ] } ] })",
                                  "test/NuvrelSetting.json");
        RegisterAdRuntimes();
        auto* runtime = dynamic_cast<IronSourceRuntime*>(LumbraApp::Ad().runtime());
        // An ASSERT cannot be used here, since it returns void and this method returns a
        // reference.
        EXPECT_NE(runtime, nullptr);
        LumbraApp::Ad().StartInit();
        return *runtime;
    }
    // A missing node gives "<missing>" rather than an empty string, so a check for "" also proves
    // that the node exists. A node that is found must carry a Text.
    std::string TextAt(std::string_view pPath) const {
        engine::GameObject* node = world->Find(pPath);
        return node != nullptr ? std::string(node->GetComponent<engine::Text>()->GetText()) : "<missing>";
    }
    // False both for a node that does not exist and for one hidden by itself or by a parent.
    bool Shown(std::string_view pPath) const {
        engine::GameObject* node = world->Find(pPath);
        return node != nullptr && node->ActiveInHierarchy();
    }

    int screenPresses = 0;
};

constexpr std::string_view kAdvert = "Top/StandInAdvert";
constexpr std::string_view kClose = "Top/StandInAdvert/Close";
constexpr std::string_view kCountdown = "Top/StandInAdvert/Card/Countdown/Inner/Value";
constexpr std::string_view kOutcome = "Top/StandInAdvert/Card/Outcome/Text";

// The test expects the countdown to open at "4", so every script needs a four-second video.
struct Outcome {
    const char* script;
    // Game seconds from the show to the end of the advert; above 1, because the test checks the
    // running countdown after the first second.
    double endsAt;
    std::string_view line;
    AdErrorCode code;
};

class StandInAdvertOutcomeTest : public StandInAdvertTest, public ::testing::WithParamInterface<Outcome> {};

// A rewarded video played out and one the player leaves half-way: the countdown runs on game
// time, the close appears only once the advert has ended, and the close is what reports it.
TEST_P(StandInAdvertOutcomeTest, TheAdvertCountsDownThenItsCloseDeliversTheOutcome) {
    const Outcome& c = GetParam();
    {
        IronSourceRuntime& runtime = Start(c.script);
        world->Step(1.1);
        ASSERT_TRUE(LumbraApp::Ad().HasVideo());
        EXPECT_EQ(world->Find(kAdvert), nullptr) << "nothing is drawn before an advert shows";

        // Declared before the show because the callback keeps a reference to it.
        std::vector<AdErrorCode> codes;
        LumbraApp::Ad().ShowVideo([&codes](const AdErrorCode& code) { codes.push_back(code); });
        world->Step(0.05);
        ASSERT_TRUE(Shown(kAdvert));
        // The countdown rounds up: 0.05 s in, 3.95 s remain and it reads "4"; at 1.05 s, 2.95 s
        // remain and it reads "3".
        EXPECT_EQ(TextAt(kCountdown), "4");
        world->Step(1.0);
        EXPECT_EQ(TextAt(kCountdown), "3");
        EXPECT_FALSE(Shown(kClose));
        EXPECT_FALSE(engine::Click(*world, std::string(kClose))) << "no close while it plays";
        EXPECT_FALSE(engine::Click(*world, "Top/Screen")) << "the advert covers the screen beneath";
        EXPECT_EQ(screenPresses, 0);

        // Lands just past the end: 0.05 + 1.0 + 3.0 = 4.05 s for the full video, 2.05 s for the
        // one left early.
        world->Step(c.endsAt - 1.0);
        ASSERT_TRUE(Shown(kClose));
        EXPECT_FALSE(Shown("Top/StandInAdvert/Card/Countdown"));
        EXPECT_EQ(TextAt(kOutcome), c.line);
        world->Step(3.0);
        EXPECT_TRUE(codes.empty()) << "an ended advert stays open until the player closes it";
        EXPECT_TRUE(runtime.Sdk().showing());

        EXPECT_TRUE(engine::Click(*world, std::string(kClose)));
        world->Step(0.05);
        // Comparing the whole list also catches a callback that fires twice.
        EXPECT_EQ(codes, std::vector<AdErrorCode>{c.code});
        EXPECT_FALSE(Shown(kAdvert));
        EXPECT_FALSE(runtime.Sdk().showing());
        EXPECT_TRUE(engine::Click(*world, "Top/Screen"));
        // Exactly one press shows that neither the earlier blocked click nor the click on the
        // close reached the screen.
        EXPECT_EQ(screenPresses, 1);
    }
}

// With closeEarly=1 the four-second video ends at 2 s and reports NoReward instead of None.
INSTANTIATE_TEST_SUITE_P(Outcomes, StandInAdvertOutcomeTest,
                         ::testing::Values(Outcome{"load=1;video=4", 4, StandInAdvert::kRewardGranted,
                                                   AdErrorCode::None},
                                           Outcome{"load=1;video=4;closeEarly=1", 2,
                                                   StandInAdvert::kClosedEarly, AdErrorCode::NoReward}));

TEST_F(StandInAdvertTest, AnInterstitialShowsNoRewardLineAndClosesOnlyByItsButton) {
    IronSourceRuntime& runtime = Start("load=1;video=3");
    world->Step(1.1);
    ASSERT_TRUE(LumbraApp::Ad().HasFull());
    std::vector<AdErrorCode> codes;
    LumbraApp::Ad().ShowFull([&codes](const AdErrorCode& code) { codes.push_back(code); });
    world->Step(0.05);
    EXPECT_EQ(TextAt(kCountdown), "3");
    // Goes well past the three-second video, to 5.05 s, so the empty callback list also shows that
    // the advert does not close itself.
    world->Step(5);
    ASSERT_TRUE(Shown(kClose));
    EXPECT_EQ(TextAt(kOutcome), "");
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(engine::Click(*world, std::string(kClose)));
    world->Step(0.05);
    EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::None});
    EXPECT_FALSE(runtime.Sdk().CloseAdvert()) << "a second close finds nothing to close";
}

}  // namespace
}  // namespace Vrel
