/*
 * Tests the advert module's life cycle with a scripted runtime in place of a real network:
 * loading, showing, answering the caller, and reloading with a back-off. Start() hands the module
 * a runtime with a list of load outcomes. The tests then advance frames and raise the runtime's
 * events by hand. Those events only note what happened; the caller gets its answer in a later
 * frame step, which is why nearly every event is followed by Frames(1). Two tests work on a bare
 * runtime to check parameter parsing and the choice of the next instance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/ads/AdManager.h"
#include "framework/ads/AdTestRuntime.h"
#include "framework/ads/DummyRuntime.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

using testing::AdTestRuntime;

class AdLifeCycleTest : public testing::FrameworkFixture {
  protected:
    // The module with a test runtime in place of the one the factory found, started with `pParam`.
    AdTestRuntime& Start(std::string_view pParam, std::deque<bool> pLoads = {}) {
        // The module takes ownership, so the reference is taken before the move and holds only
        // while this runtime stays in use. The outcomes are set before StartInit(), ahead of the
        // first load; each load uses up one, and with none left a load fails.
        auto runtime = std::make_unique<AdTestRuntime>();
        AdTestRuntime& result = *runtime;
        result.loadOutcomes = std::move(pLoads);
        ads().UseRuntime(std::move(runtime));
        ads().StartInit(pParam);
        return result;
    }
    AdManager& ads() { return LumbraApp::Ad(); }
    // The callback refers to pCodes, so the vector must live until the show has been answered.
    LuGameAction<AdErrorCode> Record(std::vector<AdErrorCode>& pCodes) {
        return [&pCodes](const AdErrorCode& code) { pCodes.push_back(code); };
    }
};

TEST_F(AdLifeCycleTest, LoadShowRewardedCloseAndReloadOneStepPerFrame) {
    // The parameter is the app key, then the rewarded ids, then the full-screen ids, with "|"
    // between the parts and ";" between ids.
    AdTestRuntime& runtime = Start("key|v1|f1", {true, true});
    std::vector<AdType> loaded;
    std::vector<AdType> closed;
    int shown = 0;
    ads().AddAdLoaded([&](const AdType& type) { loaded.push_back(type); });
    ads().AddAdClose([&](const AdType& type) { closed.push_back(type); });
    ads().AddAdSuccessShown([&](const AdImpressionData&) { ++shown; });

    // LoadIn for both, then each load's LoadEnd: four frame steps, one per frame.
    Frames(3);
    EXPECT_FALSE(ads().HasVideo() && ads().HasFull());
    Frames(1);
    EXPECT_TRUE(ads().HasVideo());
    EXPECT_TRUE(ads().HasFull());
    EXPECT_EQ(loaded, (std::vector<AdType>{AdType::Reward, AdType::Full}));

    std::vector<AdErrorCode> codes;
    ads().ShowVideo(Record(codes));
    EXPECT_FALSE(ads().HasVideo()) << "a chosen instance is no longer ready";
    Frames(1);
    ASSERT_EQ(runtime.shows, 1);
    ASSERT_EQ(runtime.mCurShowInst, runtime.Find("v1"));
    runtime.OnAdShown();
    runtime.OnAdReceivedReward();
    EXPECT_TRUE(codes.empty()) << "no close yet";
    runtime.OnAdClosed();
    Frames(1);
    EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::None});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, std::vector<AdType>{AdType::Reward});
    // The step that answers the caller also frees the show slot and queues the instance to load
    // again.
    EXPECT_EQ(runtime.mCurShowInst, nullptr);
    EXPECT_EQ(runtime.Find("v1")->mLifeStatus, AdLifeStatus::LoadIn);

    // The reload after the show fails (no outcome left): the instance waits on the back-off.
    Frames(2);
    EXPECT_EQ(runtime.Find("v1")->mLifeStatus, AdLifeStatus::ReLoad);
    EXPECT_FALSE(ads().HasVideo());
}

TEST_F(AdLifeCycleTest, FailedLoadsBackOffFiveTenTwelveThenFifteenAndASuccessResetsIt) {
    AdTestRuntime& runtime = Start("key|v1|", {false, false, false, false, false, true});
    // The delays add up to 57 seconds, so the loads fall at about 0, 5, 15, 27, 42 and 57; the
    // extra second lets the sixth, the successful one, finish. The fifth wait is 15 again, so the
    // delay stops growing there.
    world->Step(5 + 10 + 12 + 15 + 15 + 1);
    ASSERT_EQ(runtime.loadTimes.size(), 6u);
    EXPECT_TRUE(ads().HasVideo());
    const double expected[] = {5, 10, 12, 15, 15};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(runtime.loadTimes[i + 1] - runtime.loadTimes[i], expected[i], 0.1) << "reload " << i;
    }

    // Shown and closed: its next load fails and waits the first delay again.
    ads().ShowVideo({});
    Frames(1);
    runtime.OnAdClosed();
    // No outcome is left, so load seven fails soon after the close and load eight follows about 5
    // seconds later. Without the reset the wait would still be 15 and there would be only seven
    // loads.
    world->Step(5.5);
    ASSERT_EQ(runtime.loadTimes.size(), 8u);
    EXPECT_NEAR(runtime.loadTimes[7] - runtime.loadTimes[6], 5, 0.1);
}

TEST_F(AdLifeCycleTest, ShowRequestsAreAnsweredAtOnceWhenNothingCanBeShown) {
    // With a single outcome, v1 loads and v2 fails. There is no full-screen id at all, yet
    // ShowFull() below still answers Loading.
    AdTestRuntime& runtime = Start("key|v1;v2|", {true});
    std::vector<AdErrorCode> codes;
    ads().ShowVideo(Record(codes));
    ads().ShowFull(Record(codes));
    EXPECT_EQ(codes, (std::vector<AdErrorCode>{AdErrorCode::Loading, AdErrorCode::Loading}));

    Frames(4);
    ASSERT_TRUE(ads().HasVideo());
    codes.clear();
    // Accepted, so it adds no code for now; its answer is the NoReward at the end of the test.
    ads().ShowVideo(Record(codes));
    // Made before the show step, while the slot is already taken by the first request.
    ads().ShowVideo(Record(codes));
    // Video and full-screen adverts share one show slot, so this is refused as well.
    ads().ShowFull(Record(codes));
    EXPECT_EQ(codes, (std::vector<AdErrorCode>{AdErrorCode::DisplayErr, AdErrorCode::DisplayErr}));
    Frames(1);
    ads().ShowVideo(Record(codes));
    ads().ShowVideo({});  // a missing callback is simply not called
    EXPECT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes.back(), AdErrorCode::DisplayErr);

    // A close without reward or impression ends without a reward.
    runtime.OnAdClosed();
    Frames(1);
    EXPECT_EQ(codes.back(), AdErrorCode::NoReward);
    // Four answers in all: three DisplayErr for the refused requests and one NoReward for the
    // accepted show.
    EXPECT_EQ(codes.size(), 4u);
}

// Ends that are not a rewarded close, each answered once with NoReward and each freeing the show
// slot for the next request.
TEST_F(AdLifeCycleTest, EveryEndOfAShowFreesTheSlotAndAnswersOnce) {
    struct Case {
        const char* name;
        AdTestRuntime::ShowMode mode;
        // Null where the show ends by itself, because the runtime starts nothing or throws.
        void (*event)(AdTestRuntime&);
    };
    const Case cases[] = {
        {"starts nothing", AdTestRuntime::ShowMode::StartNothing, nullptr},
        {"throws", AdTestRuntime::ShowMode::Throw, nullptr},
        {"expires", AdTestRuntime::ShowMode::Start, [](AdTestRuntime& r) { r.OnAdExpire(); }},
        {"fails to play", AdTestRuntime::ShowMode::Start, [](AdTestRuntime& r) { r.OnAdFailedToPlay(); }},
        {"finished without reward", AdTestRuntime::ShowMode::Start, [](AdTestRuntime& r) { r.FinishShow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, so no instance, queue or listener carries over. The app is
        // detached before the assignment destroys the old world, then attached to the new one
        // before the scene loads.
        LumbraApp::Detach();
        world = std::make_unique<engine::World>();
        LumbraApp::Attach(*world);
        LoadScene();
        engine::ScopedLogCapture log;
        AdTestRuntime& runtime = Start("key|v1|", {true, true});
        runtime.showMode = c.mode;
        // One frame for the LoadIn step and one for the load's end, after which v1 is ready.
        Frames(2);
        std::vector<AdErrorCode> codes;
        ads().ShowVideo(Record(codes));
        Frames(1);
        if (c.event) {
            c.event(runtime);
        }
        Frames(1);
        EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::NoReward});
        EXPECT_EQ(runtime.mCurShowInst, nullptr);
        if (c.mode == AdTestRuntime::ShowMode::Throw) {
            EXPECT_TRUE(log.Contains("player broke"));
        }
        // Reloaded (the second outcome), the instance can be shown again.
        Frames(2);
        runtime.showMode = AdTestRuntime::ShowMode::Start;
        // Accepted and still running when the test looks, so codes keeps its single entry from the
        // first show.
        ads().ShowVideo(Record(codes));
        Frames(1);
        EXPECT_EQ(runtime.mCurShowInst, runtime.Find("v1"));
        EXPECT_EQ(codes.size(), 1u);
    }
}

TEST_F(AdLifeCycleTest, ThrowingCallbacksAreLoggedAndTheStepsGoOn) {
    engine::ScopedLogCapture log;
    AdTestRuntime& runtime = Start("key|v1|", {true, true});
    int closed = 0;
    ads().AddAdLoaded([](const AdType&) { throw std::runtime_error("loaded listener broke"); });
    ads().AddAdSuccessShown(
        [](const AdImpressionData&) { throw std::runtime_error("shown listener broke"); });
    ads().AddAdClose([&](const AdType&) { ++closed; });
    Frames(2);
    EXPECT_TRUE(log.Contains("loaded listener broke"));
    ASSERT_TRUE(ads().HasVideo());
    ads().ShowVideo([](const AdErrorCode&) { throw std::runtime_error("show callback broke"); });
    Frames(1);
    // Marks the show as a proper one before ending it; FinishShow() alone would be the unrewarded
    // ending tested above. With it the shown listener is called too, so all three throwing
    // callbacks are reached.
    runtime.mCurShowInst->StandardResult();
    runtime.FinishShow();
    Frames(1);
    EXPECT_TRUE(log.Contains("show callback broke"));
    EXPECT_TRUE(log.Contains("shown listener broke"));
    // The close listener runs although the show callback and the shown listener both threw.
    EXPECT_EQ(closed, 1);
    Frames(2);
    EXPECT_TRUE(ads().HasVideo()) << "reloaded after the show";
}

TEST_F(AdLifeCycleTest, ARewardArrivingAfterTheCloseButBeforeTheStepStillCounts) {
    AdTestRuntime& runtime = Start("key|v1|", {true});
    Frames(2);
    std::vector<AdErrorCode> codes;
    ads().ShowVideo(Record(codes));
    Frames(1);
    // OnAdClosed() doesn't settle the result; the next frame step does. A reward that comes in
    // between still turns NoReward into None.
    runtime.OnAdClosed();
    runtime.OnAdReceivedReward();
    Frames(1);
    EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::None});
    // Events with no show current are ignored.
    runtime.OnAdClosed();
    runtime.OnAdExpire();
    Frames(3);
    EXPECT_EQ(codes.size(), 1u);
}

TEST_F(AdLifeCycleTest, ParameterStringsGiveTheInstancesInOrderWithUniqueIds) {
    struct Case {
        std::string param;
        std::string key;
        std::vector<std::string> ids;  // in list order
        int videos;
    };
    // Empty ids are dropped, as in "a;;b". An id that appears twice keeps its first place: in
    // "k|a|a;f" the id a stays a video and only f is added as full-screen. Missing parts give no
    // instances.
    const Case cases[] = {
        {"key|va;vb|fa", "key", {"va", "vb", "fa"}, 2},
        {"k|a;;b|", "k", {"a", "b"}, 2},
        {"k|a|a;f", "k", {"a", "f"}, 1},
        {"k", "k", {}, 0},
        {"", "", {}, 0},
        {"k||f1;f2", "k", {"f1", "f2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        AdTestRuntime runtime;
        // These calls stand in for the module's start, so the list can be checked without a scene
        // or frames.
        runtime.mOriginalParam = c.param;
        runtime.ParseParam();
        runtime.OnInitSuccess();
        EXPECT_EQ(runtime.mAppKey, c.key);
        std::vector<std::string> ids;
        int videos = 0;
        for (const auto& inst : runtime.mAllInst) {
            ids.push_back(inst->id);
            videos += inst->curAdType == AdType::Reward ? 1 : 0;
            EXPECT_EQ(inst->mLifeStatus, AdLifeStatus::LoadIn);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(videos, c.videos);
    }
}

// Which ready instance a show takes, from the position shown last: it moves on from a position
// above 0, stays on 0, and goes round rather than answer "loading" while an instance is ready.
TEST_F(AdLifeCycleTest, TheNextInstanceRotatesFromTheLastShownPosition) {
    struct Case {
        int stored;  // -1: none shown yet
        std::vector<bool> ready;
        int expected;  // -1: none
    };
    // With 1 stored the search begins at 2. If 2 isn't ready, it wraps to 0, as in the fifth case;
    // with 2 stored it wraps at once and, in the sixth, passes over 0 to take 1. With 0 stored it
    // begins at 0 itself, so the seventh case has to walk on to 2.
    const Case cases[] = {
        {-1, {true, true, true}, 0},  {0, {true, true, true}, 0},     {1, {true, true, true}, 2},
        {2, {true, true, true}, 0},   {1, {true, true, false}, 0},    {2, {false, true, false}, 1},
        {0, {false, false, true}, 2}, {1, {false, false, false}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << " expected " << c.expected);
        AdTestRuntime runtime;
        runtime.mOriginalParam = "k|a;b;c|f";
        runtime.ParseParam();
        runtime.OnInitSuccess();
        for (std::size_t i = 0; i < c.ready.size(); ++i) {
            runtime.mAllInst[i]->mLifeStatus = c.ready[i] ? AdLifeStatus::Loaded : AdLifeStatus::ReLoad;
        }
        runtime.mAllInst[3]->mLifeStatus = AdLifeStatus::Loaded;  // an interstitial is never taken
        // For -1 the map is left without an entry, the state before any show.
        if (c.stored >= 0) {
            runtime.mShowIndex[AdType::Reward] = c.stored;
        }
        AdInst* found = runtime.FindNextInst(AdType::Reward);
        if (c.expected < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            EXPECT_EQ(found, runtime.mAllInst[static_cast<std::size_t>(c.expected)].get());
            // The chosen position is stored, so the next search starts from it.
            EXPECT_EQ(runtime.mShowIndex[AdType::Reward], c.expected);
        }
    }
}

TEST_F(AdLifeCycleTest, AFailedInitRestartsTheRuntimeEveryThreeSecondsAndRebuildsItsInstances) {
    // The first init, inside Start(), succeeds. The failure is switched on afterwards and the init
    // repeated by hand, which makes two; ParseParam() has cleared the old instances by then.
    AdTestRuntime& runtime = Start("key|v1|");
    runtime.failInit = true;
    runtime.ParseParam();
    runtime.OnInit();
    EXPECT_TRUE(runtime.mAllInst.empty());
    // Just short of the three-second delay, so no retry yet; the next 0.2 seconds cross it. That
    // retry fails as well and starts a new delay, after which the fourth init succeeds.
    world->Step(2.9);
    EXPECT_EQ(runtime.inits, 2);
    world->Step(0.2);
    EXPECT_EQ(runtime.inits, 3);
    runtime.failInit = false;
    world->Step(3.1);
    EXPECT_EQ(runtime.inits, 4);
    ASSERT_EQ(runtime.mAllInst.size(), 1u);
    world->Step(10);
    EXPECT_EQ(runtime.inits, 4) << "no restart after a successful init";
}

TEST_F(AdLifeCycleTest, ARestartAnswersTheCallerOfAShowItCutsShort) {
    AdTestRuntime& runtime = Start("key|v1|", {true});
    Frames(2);
    std::vector<AdErrorCode> codes;
    ads().ShowVideo(Record(codes));
    // The show was accepted but its step has not run. Parsing again drops the instances, so the
    // waiting caller is answered right here, before any frame.
    runtime.ParseParam();
    EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::NoReward});
    Frames(5);  // nothing left in the queue points at the instances that went
    EXPECT_EQ(codes.size(), 1u);
}

TEST_F(AdLifeCycleTest, WithoutARuntimeEveryQuestionHasItsAnswer) {
    engine::ScopedLogCapture log;
    // Removes the runtime the factory found, leaving the module with none.
    ads().UseRuntime(nullptr);
    ads().StartInit();
    EXPECT_TRUE(log.Contains(std::string(AdManager::kNoRuntime)));
    std::vector<AdErrorCode> codes;
    ads().ShowVideo([&](const AdErrorCode& code) { codes.push_back(code); });
    ads().ShowFull([&](const AdErrorCode& code) { codes.push_back(code); });
    EXPECT_EQ(codes, (std::vector<AdErrorCode>{AdErrorCode::NoInst, AdErrorCode::NoInst}));
    EXPECT_FALSE(ads().HasVideo());
    EXPECT_FALSE(ads().HasFull());
    EXPECT_FALSE(ads().HasOfferWall());
    std::vector<OfferWallShowData> walls;
    // A failed offer wall still calls back exactly once, with the error flag set and no credits,
    // so a caller never waits for an answer.
    ads().ShowOfferWall([&](const OfferWallShowData& data) { walls.push_back(data); });
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_TRUE(walls[0].isError);
    EXPECT_TRUE(walls[0].credits.empty());
    // The frame step must also cope with having no runtime.
    Frames(3);
}

}  // namespace
}  // namespace Vrel
