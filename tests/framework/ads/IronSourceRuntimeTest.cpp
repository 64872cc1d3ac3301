/*
 * Takes adverts through loading, showing and closing by way of the advert manager, with a
 * simulated network whose fill, load time and advert length come from a script string in the
 * settings. Start loads the settings, registers the runtimes and starts the manager, in that
 * order. The tests then step game time to points just before and just after something is due.
 * Callbacks append their codes to vectors, so the number and order of answers are checked along
 * with their values. The last two tests use the runtimes that need no network.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/UiTestDriver.h"
#include "framework/ads/AdManager.h"
#include "framework/ads/DummyRuntime.h"
#include "framework/ads/IronSourceRuntime.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/setting/SettingManager.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

class IronSourceRuntimeTest : public testing::FrameworkFixture {
  protected:
    // The sources without a network take their placeholder keys from the program's settings.
    void SetUp() override {
        // Set before the base SetUp, so the keys are in place before anything it brings up could
        // read them. Each text holds an app key, a video id and a full-screen id, split by bars.
        AdAssistData::SetPlaceholderKeys("dummy-app-key|dummy_video_0001|dummy_full_0001",
                                         "favour-app-key|favour_video_0001|favour_full_0001");
        FrameworkFixture::SetUp();
    }
    // The settings name the network with `pScript` as its second parameter (none when empty);
    // the module finds the network runtime and is started as the game starts it.
    IronSourceRuntime& Start(const std::string& pScript) {
        // With "load=1" the list gets two parameters, the key and the script; with an empty script
        // only the key remains. The key's third part, "is1", is the id by which a test finds the
        // interstitial.
        std::string params = R"({ "android": "is-key|rv1|is1", "ios": "" })";
        if (!pScript.empty()) {
            params += R"(, { "android": ")" + pScript + R"(", "ios": "" })";
        }
        // The Max entry has no parameters and stands first, so the lookup has to get past it to
        // reach IronSource.
        ModuleHub::Setting().Load(R"({ "allSetting": [ { "name": "Max", "group": "Ad", "param": [] },
                                     { "name": "IronSource", "group": "Ad", "param": [ )" +
                                      params + " ] } ] }",
                                  "test/NuvrelSetting.json");
        RegisterAdRuntimes();
        // Asked for only after the settings and the registration are in place. The cast gives null
        // when another runtime was chosen, such as the dummy one.
        auto* runtime = dynamic_cast<IronSourceRuntime*>(LumbraApp::Ad().runtime());
        EXPECT_NE(runtime, nullptr);
        LumbraApp::Ad().StartInit();
        return *runtime;
    }
    AdManager& ads() { return LumbraApp::Ad(); }
    // The player presses the drawn advert's close, which appears once the advert has ended.
    bool PressClose() {
        // The step after the click lets the close travel back to the caller. False means that the
        // button could not be pressed.
        const bool pressed = engine::Click(*world, "StandInAdvert/Close");
        world->Step(0.05);
        return pressed;
    }
    // The callback keeps a reference, so the vector must outlive the show it is passed to.
    LuGameAction<AdErrorCode> Record(std::vector<AdErrorCode>& pCodes) {
        return [&pCodes](const AdErrorCode& code) { pCodes.push_back(code); };
    }
};

TEST_F(IronSourceRuntimeTest, TheNetworkIsStartedWithTheSettingsKeyAndItsVideoPlaysToAReward) {
    IronSourceRuntime& runtime = Start("fill=1;load=2;video=15");
    sdk::AdNetworkSdk& network = runtime.Sdk();
    EXPECT_EQ(network.appKey(), "is-key");
    EXPECT_TRUE(network.consent());
    EXPECT_FALSE(network.adaptersDebug());
    std::vector<AdType> loaded;
    // Added after the start without missing anything, because the script makes each load take two
    // seconds.
    ads().AddAdLoaded([&](const AdType& type) { loaded.push_back(type); });

    world->Step(1.9);
    EXPECT_FALSE(ads().HasVideo());
    world->Step(0.2);
    EXPECT_TRUE(ads().HasVideo());
    EXPECT_TRUE(ads().HasFull());
    EXPECT_EQ(loaded, std::vector<AdType>{AdType::Full}) << "rewarded videos never pass LoadEnd";

    std::vector<AdErrorCode> codes;
    int shown = 0;
    ads().AddAdSuccessShown([&](const AdImpressionData&) { ++shown; });
    ads().ShowVideo(Record(codes));
    // The advert lasts 15 s: at 14.5 s it is still running, and the next step takes it to 15.5 s,
    // past its end.
    world->Step(14.5);
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(network.showing());
    world->Step(1);
    EXPECT_TRUE(codes.empty()) << "the ended advert waits for the player's close";
    EXPECT_TRUE(PressClose());
    EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::None});
    EXPECT_EQ(shown, 1);
    // The impression data is one shared instance, so it is read before another show can fill it
    // again.
    const AdImpressionData& impression = AdImpressionData::instance();
    EXPECT_EQ(impression.networkName, "standin");
    EXPECT_EQ(impression.placementId, "DefaultRewardedVideo");
    EXPECT_EQ(impression.unitId, "rewarded_video");
    EXPECT_EQ(impression.revalue, "0.00042");
    EXPECT_EQ(impression.showType, AdType::Reward);

    // The network loads the next video by itself.
    EXPECT_FALSE(ads().HasVideo());
    // The shown video is used up, and its successor needs the scripted two seconds to load.
    world->Step(2.1);
    EXPECT_TRUE(ads().HasVideo());
}

TEST_F(IronSourceRuntimeTest, AnInterstitialClosedCountsAsRewardedAndAVideoClosedEarlyDoesNot) {
    IronSourceRuntime& runtime = Start("load=1;video=4;closeEarly=1");
    world->Step(1.1);
    std::vector<AdErrorCode> codes;
    ads().ShowFull(Record(codes));
    world->Step(4.2);
    EXPECT_TRUE(PressClose());
    ads().ShowVideo(Record(codes));
    world->Step(2.2);
    EXPECT_TRUE(PressClose());
    EXPECT_EQ(codes, (std::vector<AdErrorCode>{AdErrorCode::None, AdErrorCode::NoReward}));
    EXPECT_EQ(runtime.Sdk().showsStarted(), 2);
    // Closing also clears the runtime's current instance, so the next show does not find one still
    // in progress.
    EXPECT_EQ(runtime.mCurShowInst, nullptr);
}

TEST_F(IronSourceRuntimeTest, ASecondRequestForTheSameNetworkAdvertIsRefusedAndBothCallersHearBack) {
    Start("load=1;video=3");
    world->Step(1.1);
    ASSERT_TRUE(ads().HasVideo());
    std::vector<AdErrorCode> first;
    std::vector<AdErrorCode> second;
    ads().ShowVideo(Record(first));
    ads().ShowVideo(Record(second));  // the network still says ready: its show step has not run
    // The refusal arrives within the call, before any step, while the first caller hears back only
    // after the close.
    EXPECT_EQ(second, std::vector<AdErrorCode>{AdErrorCode::DisplayErr});
    world->Step(3.2);
    EXPECT_TRUE(PressClose());
    EXPECT_EQ(first, std::vector<AdErrorCode>{AdErrorCode::None});
}

TEST_F(IronSourceRuntimeTest, FailedShowsAndUnfilledLoadsEndAndRetry) {
    IronSourceRuntime& runtime = Start("load=1;video=3;failShows=1;failLoads=2");
    sdk::AdNetworkSdk& network = runtime.Sdk();
    // Video and interstitial both draw from the two failed fills: the video retries at once by
    // itself, the interstitial reloads on the back-off (5 s).
    world->Step(3.5);
    EXPECT_TRUE(ads().HasVideo());
    EXPECT_FALSE(ads().HasFull());
    // The interstitial fails at 1 s, waits 5 s and loads for 1 s, so it is ready at 7 s; this step
    // reaches 7.5 s.
    world->Step(4);
    EXPECT_TRUE(ads().HasFull());

    std::vector<AdErrorCode> codes;
    ads().ShowVideo(Record(codes));
    world->Step(0.2);
    EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::NoReward}) << "failed to play";
    // Asked again without waiting for a load: the failed show has left a video ready.
    ads().ShowVideo(Record(codes));
    world->Step(3.2);
    EXPECT_TRUE(PressClose());
    EXPECT_EQ(codes.back(), AdErrorCode::None);
    // Two shows were requested, but the one that failed to play does not count as started.
    EXPECT_EQ(network.showsStarted(), 1);
}

TEST_F(IronSourceRuntimeTest, WithNoFillNothingIsEverReadyAndTheInterstitialKeepsBackingOff) {
    IronSourceRuntime& runtime = Start("fill=0;load=1");
    world->Step(120);
    EXPECT_FALSE(ads().HasVideo());
    EXPECT_FALSE(ads().HasFull());
    EXPECT_FALSE(ads().HasOfferWall());
    // Interstitial loads at 0, then 1 + 5, 7 + 10, 18 + 12, 31 + 15, ... each answered a second
    // later: 7 by 120 s. The video retries every second on its own: about 120 more.
    EXPECT_GT(runtime.Sdk().loadsRequested(), 120);
    EXPECT_EQ(runtime.Find("is1")->mLifeStatus, AdLifeStatus::ReLoad);
    std::vector<AdErrorCode> codes;
    // With nothing loaded the caller is answered on the spot, so no step is needed before the
    // check.
    ads().ShowVideo(Record(codes));
    EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::Loading});
}

TEST_F(IronSourceRuntimeTest, TheOfferWallCreditsItsCallerWithThePlacementGiven) {
    IronSourceRuntime& runtime = Start("load=1");
    world->Step(1.1);
    ASSERT_TRUE(ads().HasOfferWall());
    std::vector<OfferWallShowData> walls;
    AdShowParam param;
    param.placement = "shop";
    ads().ShowOfferWall([&](const OfferWallShowData& data) { walls.push_back(data); }, param);
    world->Step(1.1);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_FALSE(walls[0].isError);
    EXPECT_EQ(walls[0].credits, "10");
    EXPECT_EQ(walls[0].totalCredits, "10");
    EXPECT_EQ(runtime.Sdk().lastOfferWallPlacement(), std::optional<std::string>("shop"));
    // Without a parameter the placement must come through as absent; a leftover "shop" from the
    // first call would fail here.
    ads().ShowOfferWall([&](const OfferWallShowData& data) { walls.push_back(data); });
    world->Step(1.1);
    EXPECT_EQ(runtime.Sdk().lastOfferWallPlacement(), std::nullopt);
}

TEST_F(IronSourceRuntimeTest, TheUserIdReachesTheNetworkOnceItIsKnown) {
    IronSourceRuntime& runtime = Start("");
    LumbraApp::Init();
    world->Step(0.1);
    // The network is already running by now, so an id that becomes known later has to be handed on
    // by subscription.
    EXPECT_EQ(runtime.Sdk().userId(), "");
    LumbraApp::SetUesrId("player-7");
    world->Step(0.1);
    EXPECT_EQ(runtime.Sdk().userId(), "player-7");
    LumbraApp::SetUesrId("player-8");
    world->Step(0.1);
    EXPECT_EQ(runtime.Sdk().userId(), "player-7") << "passed once, then unsubscribed";
}

TEST_F(IronSourceRuntimeTest, AScriptThatDoesNotReadIsLoggedAndTheDefaultsStand) {
    // In order: above the range, below it, no value, an unknown name, a word where a number
    // belongs, and a number with a letter after it.
    const char* bad[] = {"fill=2", "load=-1", "fill", "speed=3", "closeEarly=yes", "failLoads=1x"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        const sdk::AdNetworkScriptRead read = sdk::ParseAdNetworkScript(text);
        EXPECT_NE(read.error.find(text), std::string::npos) << read.error;
        // For "fill=2" this shows that a value out of range is reported without being stored.
        EXPECT_EQ(read.script.fillRate, 1.0);
    }
    // The doubled semicolon leaves an empty piece, which is skipped without an error. Both
    // fractions are exact in binary, so plain equality holds.
    const sdk::AdNetworkScriptRead good =
        sdk::ParseAdNetworkScript("fill=0.25;;load=0.5;closeEarly=1;seed=9");
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.script.fillRate, 0.25);
    EXPECT_EQ(good.script.loadSeconds, 0.5);
    EXPECT_TRUE(good.script.closeEarly);
    EXPECT_EQ(good.script.seed, 9u);

    engine::ScopedLogCapture log;
    IronSourceRuntime& runtime = Start("fill=2");
    // Parameters are counted from zero, so the script, second in the list, is number 1.
    EXPECT_TRUE(log.Contains("IronSource parameter 1"));
    EXPECT_EQ(runtime.Sdk().script.fillRate, 1.0);
    world->Step(2.1);
    EXPECT_TRUE(ads().HasVideo());
}

TEST_F(IronSourceRuntimeTest, WithoutARegisteredNetworkTheDummyRuntimeNeverHasAnAdvert) {
    ModuleHub::Setting().Load(R"({ "allSetting": [ { "name": "IronSource", "group": "Ad", "param": [] } ] })",
                              "test/NuvrelSetting.json");
    engine::ScopedLogCapture log;
    // The settings name IronSource, but nothing was registered for it in this test, so the manager
    // falls back to the dummy runtime.
    ASSERT_NE(dynamic_cast<DummyRuntime*>(ads().runtime()), nullptr);
    ads().StartInit();
    world->Step(60);
    EXPECT_FALSE(ads().HasVideo());
    EXPECT_FALSE(ads().HasFull());
    ASSERT_EQ(ads().runtime()->mAllInst.size(), 2u);
    // The waits are 5, 10, 12, 15 and 15 s: the last one repeats, and the index stops at 4
    // although six loads have failed.
    EXPECT_EQ(ads().runtime()->mAllInst[0]->mReLoadIndex, 4) << "loads at 0, 5, 15, 27, 42, 57";
    EXPECT_FALSE(log.Contains("Ad State Error"));

    // The house runtime after a start is never initialised: the guard has been entered.
    ads().UseFavour();
    world->Step(5);
    EXPECT_TRUE(ads().runtime()->mAllInst.empty());
    EXPECT_FALSE(ads().HasVideo());
}

TEST_F(IronSourceRuntimeTest, TheHouseRuntimeLoadsInTwoSecondsAndRewardsEveryShow) {
    // Chosen before any start, the house runtime initialises without a call to StartInit.
    ads().UseFavour();
    ASSERT_EQ(ads().runtime()->mAppKey, "favour-app-key");
    world->Step(1.9);
    EXPECT_FALSE(ads().HasVideo());
    world->Step(0.2);
    ASSERT_TRUE(ads().HasVideo());
    ASSERT_TRUE(ads().HasFull());
    std::vector<AdErrorCode> codes;
    ads().ShowVideo(Record(codes));
    ads().ShowFull(Record(codes));
    EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::DisplayErr}) << "one advert at a time";
    world->Step(0.1);
    ads().ShowFull(Record(codes));
    world->Step(0.1);
    // The refusal comes first although the video was asked for earlier: it is immediate, while a
    // reward needs a step.
    EXPECT_EQ(codes,
              (std::vector<AdErrorCode>{AdErrorCode::DisplayErr, AdErrorCode::None, AdErrorCode::None}));
}

}  // namespace
}  // namespace Vrel
