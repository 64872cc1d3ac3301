/*
 * Drives the fallback video adverts end to end against a web server on the loopback address: a
 * catalogue is fetched, its clips and icons land in a temporary cache folder, and the advert
 * manager plays a cached clip. A test that starts the manager sets the catalogue text first, since
 * the start asks for it, then steps the world until the downloads settle. The server answers on
 * its own threads, so its catalogue and hit counts sit behind a mutex. Those counts show what was,
 * and what was not, requested.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/video/VideoClip.h"
#include "framework/ads/AdCatalogue.h"
#include "framework/ads/AdManager.h"
#include "framework/ads/AdVideoPlayer.h"
#include "framework/ads/EventReporter.h"
#include "framework/ads/ServerReporter.h"
#include "framework/ads/ZidovRewardVideoInst.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// House videos on 127.0.0.1: "/catalogue" answers what the test set, "/v/<name>" a clip of
// three seconds, "/i/<name>" icon bytes, "/v/bad.mp4" a 404. Hits are counted by path.
class HouseAdServer {
  public:
    // The handlers capture this, so the server must stay at one address for its whole life.
    HouseAdServer() {
        mServer.Get("/catalogue", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request.path);
            // Count takes and releases the mutex itself. Locking before that call would deadlock,
            // because std::mutex is not recursive.
            std::lock_guard lock(mMutex);
            response.set_content(mCatalogue, "application/json");
        });
        mServer.Get(R"(/v/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request.path);
            // The failing address is still counted above, which lets a test count the attempts at
            // it.
            if (request.matches[1] == "bad.mp4") {
                response.status = 404;
                return;
            }
            response.set_content(engine::VideoClip::Write(3, 30, request.matches[1].str()), "video/mp4");
        });
        mServer.Get(R"(/i/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
            // The path excludes the query, so "/i/c.png?size=72" is counted as "/i/c.png".
            Count(request.path);
            response.set_content("icon " + request.matches[1].str(), "image/png");
        });
        // One request a connection: the process's web client keeps connections, which would hold
        // the server's stop for its keep-alive time.
        mServer.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the chosen free port is known and Url is
        // usable as soon as the constructor returns.
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        // Waits for the listening loop, because stop() acts only on a running server; a destructor
        // that came too early would then wait in join for good.
        while (!mServer.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Stopping makes the listening call return, which lets the join end. The join is required:
    // destroying a joinable std::thread ends the program.
    ~HouseAdServer() {
        mServer.stop();
        mThread.join();
    }
    std::string Url(const std::string& pPath) const {
        return "http://127.0.0.1:" + std::to_string(mPort) + pPath;
    }
    // The new text is served from the next request on, so a test can swap catalogues between two
    // starts of the runtime.
    void SetCatalogue(std::string pText) {
        std::lock_guard lock(mMutex);
        mCatalogue = std::move(pText);
    }
    // Looking up a path that was never requested adds a zero entry, which leaves the sum in
    // AllHits unchanged.
    int Hits(const std::string& pPath) {
        std::lock_guard lock(mMutex);
        return mHits[pPath];
    }
    int AllHits() {
        std::lock_guard lock(mMutex);
        int all = 0;
        for (const auto& [path, hits] : mHits) {
            all += hits;
        }
        return all;
    }

  private:
    // Runs on the server's threads and locks for itself, so a handler must not hold the mutex when
    // it calls this.
    int Count(const std::string& pPath) {
        std::lock_guard lock(mMutex);
        return ++mHits[pPath];
    }
    // The handlers use the mutex, text and counts below, which are destroyed before the server.
    // The join in the destructor body ensures that no handler still runs by then.
    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
    std::mutex mMutex;
    std::string mCatalogue;
    std::map<std::string, int> mHits;
};

// Each test gets its own server and an empty folder. The storage binding is declared last because
// it refers to the folder and has to go before it.
class FallbackVideoTest : public testing::FrameworkFixture {
  protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        // Device storage is bound to the temporary folder, which is where InFolder then looks for
        // cached files.
        binding = std::make_unique<DeviceStorage::Binding>(nullptr, folder.Path(), "");
        AdAssistData::SetCustomAdUrl(server.Url("/catalogue"));
    }
    void TearDown() override {
        binding.reset();
        FrameworkFixture::TearDown();
    }
    // The values are pasted in without escaping, so a quote or backslash in an argument would
    // break the JSON.
    std::string Entry(const std::string& pId, const std::string& pVideo, const std::string& pIcon,
                      const std::string& pTarget = "https://example.com/game") {
        return R"({ "id": ")" + pId + R"(", "url": ")" + pVideo + R"(", "icon": ")" + pIcon +
               R"(", "target": ")" + pTarget + R"(" })";
    }
    // Steps the world until `pDone` or ten seconds of real time: the replies come from a socket.
    template <class Done>
    bool StepUntil(Done pDone) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the time limit, so a state already reached returns true
        // without a step.
        while (!pDone()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            // Game time runs ahead of real time here: 0.05 s for each sleep of at least 2 ms, up
            // to 250 game seconds within the limit. A caller can't assume how much game time has
            // passed afterwards.
            world->Step(0.05);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Looked up anew on each call, so no pointer is held across the ParseParam calls that some
    // tests make.
    ZidovRewardVideoInst& Fallback() {
        auto* inst =
            dynamic_cast<ZidovRewardVideoInst*>(LumbraApp::Ad().runtime()->Find("custom_video_0001"));
        EXPECT_NE(inst, nullptr);
        return *inst;
    }
    bool InFolder(const std::string& pName) const { return std::filesystem::exists(folder.Path() / pName); }

    HouseAdServer server;
    engine::testing::TempFolder folder;
    std::unique_ptr<DeviceStorage::Binding> binding;
};

TEST_F(FallbackVideoTest, GoodEntriesAreCachedOneAtATimeAndAFailingVideoIsTriedAgainOnTheNextPass) {
    server.SetCatalogue(R"({ "allAds": [ )" + Entry("a", server.Url("/v/a.mp4"), server.Url("/i/a.png")) +
                        ", " + Entry("b", server.Url("/v/bad.mp4"), server.Url("/i/b.png")) + ", " +
                        Entry("c", server.Url("/v/c.mp4"), server.Url("/i/c.png?size=72")) + " ] }");
    engine::ScopedLogCapture log;
    AdManager& ads = LumbraApp::Ad();
    ads.StartInit();
    ASSERT_EQ(ads.runtime()->mAllInst.front()->id, "custom_video_0001");
    // Two cached entries are not enough to stop at, since the failing video of "b" may still be in
    // flight when "a" and "c" are done.
    ASSERT_TRUE(
        StepUntil([&] { return Fallback().mCacheList.size() == 2 && Fallback().mTotalLoading == 0; }));
    world->Step(0.5);
    // One download of it, with the web module's own retries of a failed request.
    const int oneDownload = server.Hits("/v/bad.mp4");
    EXPECT_GE(oneDownload, 1);
    world->Step(5);
    EXPECT_EQ(server.Hits("/v/bad.mp4"), oneDownload) << "a failed pass does not go round at once";
    // The next load (after a show, or a reload) passes again over what is missing.
    Fallback().Load();
    // The web module's retries make one download several hits, so the second pass is measured
    // against the first: if one download took 3 hits, the total must reach 6.
    ASSERT_TRUE(StepUntil(
        [&] { return server.Hits("/v/bad.mp4") == 2 * oneDownload && Fallback().mTotalLoading == 0; }));
    world->Step(0.5);
    EXPECT_EQ(server.Hits("/v/bad.mp4"), 2 * oneDownload);
    EXPECT_TRUE(ads.HasVideo());
    // The cache list keeps the catalogue's order and leaves out "b", whose icon arrived but whose
    // video did not.
    ASSERT_EQ(Fallback().mCacheList.size(), 2u);
    EXPECT_EQ(Fallback().mCacheList[0].id, "a");
    EXPECT_EQ(Fallback().mCacheList[1].id, "c");
    for (const char* name : {"a.mp4", "a.png", "b.png", "c.mp4", "c.png"}) {
        EXPECT_TRUE(InFolder(name)) << name;
    }
    // Both possible names are checked, the one from the address and the one from the entry's id,
    // so a partial file is noticed under either.
    EXPECT_FALSE(InFolder("bad.mp4"));
    EXPECT_FALSE(InFolder("b.mp4"));
    EXPECT_TRUE(log.Contains("加载AdURL失败 " + server.Url("/v/bad.mp4")));
    EXPECT_EQ(server.Hits("/v/a.mp4"), 1);
    EXPECT_EQ(server.Hits("/i/b.png"), 1) << "a cached icon is not fetched again";

    // A restart reads the catalogue again and finds the cache: no video is fetched again.
    const int aHits = server.Hits("/v/a.mp4");
    // Parsing the parameters and initialising again stands in for a restart; the folder and the
    // server's counts carry over.
    ads.runtime()->ParseParam();
    ads.runtime()->OnInit();
    ASSERT_TRUE(StepUntil([&] { return ads.HasVideo(); }));
    EXPECT_EQ(server.Hits("/v/a.mp4"), aHits);
    EXPECT_EQ(server.Hits("/catalogue"), 2);
}

// Each refused row spoils one field of an otherwise good entry, so exactly one problem is expected
// and its text must name that field.
TEST_F(FallbackVideoTest, CatalogueNamesThatAreNotPlainFileNamesOrAddressesThatAreNotWebAreRefused) {
    struct Case {
        const char* name;
        std::string id, url, icon, target;
        const char* problem;  // none: accepted
        bool targetKept;
    };
    const std::string video = server.Url("/v/x.mp4");
    const std::string icon = server.Url("/i/x.png");
    // An id becomes part of a file name, so "../x" would climb out of the cache folder. An icon's
    // name comes from the end of its address, which is why ".." and an empty ending are refused
    // too.
    const Case cases[] = {
        {"plain", "x", video, icon, "https://example.com/", nullptr, true},
        {"climbing id", "../x", video, icon, "", "\"id\" is not a safe file name", false},
        {"absolute id", "/tmp/x", video, icon, "", "\"id\" is not a safe file name", false},
        {"hidden id", ".x", video, icon, "", "\"id\" is not a safe file name", false},
        {"empty id", "", video, icon, "", "\"id\" is not a safe file name", false},
        {"file video", "x", "file:///etc/passwd", icon, "", "\"url\" is not an http", false},
        {"ftp icon", "x", video, "ftp://host/x.png", "", "\"icon\" is not an http", false},
        {"icon naming a parent", "x", video, server.Url("/i/.."), "", "\"icon\" does not end in a safe",
         false},
        {"icon with no name", "x", video, server.Url("/i/"), "", "\"icon\" does not end in a safe", false},
        {"script target", "x", video, icon, "javascript:alert(1)", "\"target\" is not an http", false},
        {"upper-case scheme", "x", "HTTPS://host/v.mp4", icon, "HTTP://host/", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdCatalogueRead read =
            ReadAdCatalogue(R"({ "allAds": [ )" + Entry(c.id, c.url, c.icon, c.target) + " ] }");
        ASSERT_TRUE(read.ok);
        if (!c.problem) {
            EXPECT_TRUE(read.problems.empty());
        } else {
            ASSERT_EQ(read.problems.size(), 1u);
            EXPECT_NE(read.problems[0].find("entry 0"), std::string::npos) << read.problems[0];
            EXPECT_NE(read.problems[0].find(c.problem), std::string::npos) << read.problems[0];
        }
        // A bad target costs only the target: the entry stays, with the target emptied. A bad id,
        // video or icon drops the whole entry.
        const bool kept = !c.problem || c.target == "javascript:alert(1)";
        ASSERT_EQ(read.data.allAds.size(), kept ? 1u : 0u);
        if (kept) {
            EXPECT_EQ(read.data.allAds[0].target.empty(), !c.targetKept);
        }
    }
    // These texts fail the read as a whole instead of reporting an entry: no text, a list at the
    // top, a cut-off object, a list of the wrong type and a missing list.
    for (const char* text : {"", "[]", "{", R"({ "allAds": 3 })", R"({ "ads": [] })"}) {
        SCOPED_TRACE(text);
        const AdCatalogueRead read = ReadAdCatalogue(text);
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.error.empty());
    }
}

// Three starts of one manager, each with a different failure: an unreadable catalogue, a download
// that is no clip and an address that is not web.
TEST_F(FallbackVideoTest, AnUnreadableCatalogueOrABrokenClipFailsTheLoadAndCachesNothing) {
    engine::ScopedLogCapture log;
    server.SetCatalogue("<html>not found</html>");
    AdManager& ads = LumbraApp::Ad();
    ads.StartInit();
    ASSERT_TRUE(StepUntil([&] { return Fallback().mLifeStatus == AdLifeStatus::ReLoad; }));
    EXPECT_TRUE(log.Contains("no \"allAds\" list"));
    EXPECT_FALSE(Fallback().mHasLoadConfig) << "read again on the next load";
    EXPECT_FALSE(ads.HasVideo());

    // A download that is not a clip is kept out of the cache.
    server.SetCatalogue(R"({ "allAds": [ )" + Entry("x", server.Url("/i/x.mp4"), server.Url("/i/x.png")) +
                        " ] }");
    ads.runtime()->ParseParam();
    ads.runtime()->OnInit();
    // The hit count is part of the condition because the loading counter is also zero before the
    // pass has begun.
    ASSERT_TRUE(StepUntil([&] { return server.Hits("/i/x.mp4") >= 1 && Fallback().mTotalLoading == 0; }));
    // The "/i/" route answers this video address with the text "icon x.mp4" and a success status,
    // so only a check of the content can refuse it.
    EXPECT_TRUE(log.Contains("not a clip"));
    EXPECT_FALSE(InFolder("x.mp4"));
    // The icon is kept although its video failed; the two are cached independently.
    EXPECT_TRUE(InFolder("x.png"));
    EXPECT_FALSE(ads.HasVideo());
    world->Step(1);
    EXPECT_EQ(server.Hits("/i/x.mp4"), 1) << "not fetched again and again";
    EXPECT_EQ(Fallback().mLifeStatus, AdLifeStatus::ReLoad) << "nothing cached: the load failed";

    // An address that is not web is never requested.
    AdAssistData::SetCustomAdUrl("file:///etc/passwd");
    // Hits on all paths are compared, so a request to any address of the server would show.
    const int hits = server.AllHits();
    ads.runtime()->ParseParam();
    ads.runtime()->OnInit();
    world->Step(1);
    // The log line proves that the start got as far as the address, so the unchanged count does
    // not merely mean that nothing had run yet.
    EXPECT_TRUE(log.Contains("catalogue address is not http or https"));
    EXPECT_EQ(server.AllHits(), hits);
}

TEST_F(FallbackVideoTest, TheHouseVideoPlaysWithACountdownThenCloseRewardsTheViewer) {
    server.SetCatalogue(R"({ "allAds": [ )" + Entry("a", server.Url("/v/a.mp4"), server.Url("/i/a.png")) +
                        " ] }");
    AdManager& ads = LumbraApp::Ad();
    ads.StartInit();
    ASSERT_TRUE(StepUntil([&] { return ads.HasVideo(); }));
    std::vector<AdErrorCode> codes;
    int shown = 0;
    ads.AddAdSuccessShown([&](const AdImpressionData&) { ++shown; });
    ads.ShowVideo([&](const AdErrorCode& code) { codes.push_back(code); });
    world->Step(0.1);
    ASSERT_NE(EventReporter::Server(), nullptr);
    const std::vector<ServerEvent>& sent = EventReporter::Server()->batch().events;
    // Counted by name, since the batch may hold other events of the run.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const ServerEvent& event) { return event.eventName == "rode_ads_show"; }),
              1)
        << "the show is reported to the statistics once";
    engine::GameObject* canvas = world->Find("VideoCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->ActiveInHierarchy());
    AdVideoPlayer& player = *canvas->GetComponent<AdVideoPlayer>();
    world->Step(0.5);
    EXPECT_TRUE(player.mIsShowing);
    EXPECT_EQ(player.mTotalTime, 3) << "the clip's own length once its first frame shows";
    EXPECT_FALSE(world->Find("VideoCanvas/Close")->ActiveSelf());
    EXPECT_FALSE(engine::Click(*world, "VideoCanvas/Close")) << "no close before the end";
    // This makes 3.6 s since the show was asked for, past the end of the three-second clip.
    world->Step(3);
    EXPECT_TRUE(player.mIsOver);
    EXPECT_TRUE(codes.empty()) << "the viewer has not closed it yet";
    ASSERT_TRUE(world->Find("VideoCanvas/Close")->ActiveSelf());
    // A click on the picture opens the target but does not end the show; the close button still
    // has to be pressed.
    EXPECT_TRUE(engine::Click(*world, "VideoCanvas/Video"));
    EXPECT_EQ(player.openedUrl, "https://example.com/game");
    EXPECT_TRUE(engine::Click(*world, "VideoCanvas/Close"));
    world->Step(0.1);
    EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::None});
    EXPECT_EQ(shown, 1);
    // The canvas is switched off, not destroyed, so the pointer taken at the start of the show is
    // still valid.
    EXPECT_FALSE(canvas->ActiveSelf());
}

}  // namespace
}  // namespace Vrel
