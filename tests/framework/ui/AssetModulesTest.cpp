/*
 * Exercises the preload, window, asset, thing pool and scene modules against real bundle files
 * read through the asset module. A test writes its bundles into the temporary folder first, then
 * makes a request through LumbraApp and runs frames until the callback has recorded an answer.
 * Where a callback must fire exactly once, the test runs some further frames before checking the
 * count, so that a late second call would show. Failures are part of the contract under test: a
 * missing bundle or broken template must still be answered, otherwise the waiting code would hang
 * until RunUntil gives up. GoogleTest builds a new fixture for each test, so worlds and folders
 * are not shared between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/WavBytes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/module/TransformHub.h"
#include "framework/support/BundleFixture.h"
#include "framework/support/WindowFixture.h"
#include "framework/ui/load/PreloadManager.h"
#include "framework/ui/load/SceneManager.h"
#include "framework/ui/pool/ThingManager.h"
#include "framework/ui/sound/SoundManager.h"
#include "framework/ui/window/UIManager.h"

namespace Vrel {
namespace {

// Bundle entries carry their content as a string. Building it from an iterator pair keeps zero
// bytes, which a C-string conversion would cut off at.
std::string WavText(std::uint32_t pFrames) {
    const std::vector<std::uint8_t> bytes = engine::testing::MakeWav(8000, 1, pFrames);
    return std::string(bytes.begin(), bytes.end());
}

class AssetModulesTest : public testing::BundleFixture {};

// Both names match the bundle and the "Bulletin.json" entry the tests write, so this window can be
// loaded.
class Bulletin : public UControllerBase {
  public:
    std::string_view uiName() const override { return "Bulletin"; }
    std::string_view templateName() const override { return "Bulletin"; }
};

// No test writes a bundle under this name, so loading this window fails.
class Missing : public UControllerBase {
  public:
    std::string_view uiName() const override { return "Missing"; }
    std::string_view templateName() const override { return "Missing"; }
};

// With two entries each answer is worth half: the first gives 1/2 = 0.5 and the second 2/2 = 1.0,
// whether it succeeded or failed.
TEST_F(AssetModulesTest, PreloadedWindowsAreMadeButNotShownAndAMissingOneStillCounts) {
    PutAsset(AssetSubType::UIModule, "Bulletin", {{"Bulletin.json", testing::WindowTemplate("Bulletin")}});
    PreloadManager& preload = LumbraApp::Preload();
    preload.Prepare();
    preload.AddUI<Bulletin>();
    preload.AddUI<Missing>();
    std::vector<float> progress;
    int completes = 0;
    preload.OnProgress([&](float rate) { progress.push_back(rate); });
    preload.OnComplete([&] { ++completes; });
    preload.StartLoad();
    ASSERT_TRUE(RunUntil([&] { return completes > 0; }));
    Frames(3);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(progress, (std::vector<float>{0.5F, 1.0F}));
    std::shared_ptr<Bulletin> bulletin = LumbraApp::UI().Controller<Bulletin>();
    EXPECT_TRUE(bulletin->hasView());
    // Having a view and being shown are separate: preloading builds the view but leaves the
    // controller short of Showed.
    EXPECT_NE(bulletin->state, ULifeState::Showed);
    EXPECT_FALSE(LumbraApp::UI().Controller<Missing>()->hasView());
}

// The fixture never calls UseLoader on the UI manager, so the open has to fall back on the asset
// module's folders.
TEST_F(AssetModulesTest, AWindowOpenedWithNoLoaderGivenReadsItsBundleThroughTheAssetModule) {
    PutAsset(AssetSubType::UIModule, "Bulletin", {{"Bulletin.json", testing::WindowTemplate("Bulletin")}});
    auto bulletin = LumbraApp::UI().Open<Bulletin>();
    ASSERT_TRUE(RunUntil([&] { return bulletin->state == ULifeState::Showed; }));
    EXPECT_NE(world->Find("Canvas/RootUI/LMiddle/Bulletin"), nullptr);
}

TEST_F(AssetModulesTest, TheModuleMadeWithDefaultFoldersReadsPatchFilesAtOnce) {
    // The built-in folder is the world's assets folder's "bundles"; the patch folder is in the
    // data folder. Made after start-up, the module has heard no EnterGame, yet finds the patch.
    world->Get<engine::Resources>().SetRoot(folder.Path());
    // Both folders get a file of the same bundle name with different content, so the text that
    // comes back tells which folder won.
    const std::string name = LoadHelper::GetAbName("coin.json", AssetSubType::Thing);
    PutBundle(builtIn(), name, {{"coin.json", "built-in"}});
    // This is the default patch folder under the bound data folder, not the fixture's patch(),
    // which only applied through SetFolders.
    PutBundle(folder.Path() / "data" / "res", name, {{"coin.json", "patched"}});
    // Attaching again builds a new asset module, which drops the folders set in SetUp and picks
    // its defaults from the root set above.
    LumbraApp::Detach();
    LumbraApp::Attach(*world);
    LoadScene();
    // Empty means "not answered yet". The callback writes "none" on failure, so a failed load ends
    // the wait and fails the comparison instead of running to the time limit.
    std::string got;
    LumbraApp::Asset().LoadAssetAsync(AssetSubType::Thing, "coin.json", [&](IBundleResponse* r) {
        got = r && r->loadedAsset() ? *r->loadedAsset() : "none";
    });
    ASSERT_TRUE(RunUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, "patched");
}

TEST_F(AssetModulesTest, PreloadCompletesOnceWhateverItsEntriesDo) {
    PreloadManager& preload = LumbraApp::Preload();
    std::vector<float> progress;
    int completed = 0;

    // An empty list is complete at once.
    preload.Prepare();
    preload.OnProgress([&](float p) { progress.push_back(p); });
    preload.OnComplete([&] { ++completed; });
    preload.StartLoad();
    // No frame has run since StartLoad, so completion must have been reported inside that call.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(progress, std::vector<float>{1.0f});

    // A clip found, a clip missing, a map, a second map while the first loads, a plain bundle,
    // and one whose bundle is missing: each counts once, and the list completes once.
    PutAsset(AssetSubType::MusicUI, "click", {{"click.wav", WavText(800)}});
    PutAsset(AssetSubType::Map, "level1", {{"level1.json", R"({"name":"Level"})"}});
    PutAsset(AssetSubType::UIModule, "shop", {{"shop.json", "{}"}});
    engine::ScopedLogCapture capture;
    preload.Prepare();
    progress.clear();
    completed = 0;
    preload.OnProgress([&](float p) { progress.push_back(p); });
    preload.OnComplete([&] { ++completed; });
    preload.AddObject(AssetSubType::MusicUI, "click");
    preload.AddObject(AssetSubType::MusicBg, "missing");
    preload.AddObject(AssetSubType::Map, "level1");
    // Only one map can load at a time, so this one is skipped rather than queued, and the skip
    // itself counts as its answer.
    preload.AddObject(AssetSubType::Map, "level2");
    preload.AddObject(AssetSubType::UIModule, "shop");
    preload.AddObject(AssetSubType::UIModule, "gone");
    preload.StartLoad();
    ASSERT_TRUE(RunUntil([&] { return completed > 0; }));
    Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(preload.totalCount(), 6);
    EXPECT_EQ(preload.curLoadedCount(), 6);
    ASSERT_EQ(progress.size(), 6u);
    // The loads may finish in any order, so only the steps are checked: six entries give 1/6, 2/6
    // and so on up to 6/6, never going back.
    EXPECT_FLOAT_EQ(progress.front(), 1.0f / 6);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(capture.Contains("map 'level2' skipped"));
    EXPECT_NE(LumbraApp::Sound().Clips().Cached("click"), nullptr);
    EXPECT_NE(LumbraApp::Scene().AddedScene("level1"), nullptr);

    // Prepared again while entries are on their way: the old answers no longer count.
    PutAsset(AssetSubType::UIModule, "slow", {{"slow.json", "{}"}});
    preload.Prepare();
    preload.AddObject(AssetSubType::UIModule, "slow");
    preload.StartLoad();
    // No frame runs between StartLoad and this call, so the entry is still unanswered when the
    // list is reset. Its answer must not raise the new list's count or fire the new callback.
    preload.Prepare();
    completed = 0;
    preload.OnComplete([&] { ++completed; });
    Frames(30);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(preload.curLoadedCount(), 0);
}

TEST_F(AssetModulesTest, ThingPoolsAnswerEveryCallerAndReuseReturnedObjects) {
    PutAsset(AssetSubType::Thing, "coin.json",
             {{"coin.json", R"({"name":"Coin","children":[{"name":"Shine"}]})"}});
    ThingManager& things = LumbraApp::Thing();
    std::vector<engine::GameObject*> got;
    // Asked twice while the first load is on its way: both wait, and each gets its own clone.
    things.Get(AssetSubType::Thing, "coin.json", [&](engine::GameObject* o) { got.push_back(o); });
    // This request joins the load already in progress. Sharing one clone between the two callers
    // would let one of them move or return the other's object.
    things.Get(AssetSubType::Thing, "coin.json", [&](engine::GameObject* o) { got.push_back(o); });
    EXPECT_TRUE(things.IsLoading("coin.json"));
    ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
    ASSERT_NE(got[0], nullptr);
    ASSERT_NE(got[1], nullptr);
    EXPECT_NE(got[0], got[1]);
    EXPECT_EQ(got[0]->Name(), "Coin");
    EXPECT_EQ(got[0]->ChildCount(), 1u);
    // A clone arrives still parented to the pool scene at local x 9999, so placing it is up to the
    // caller.
    EXPECT_EQ(got[0]->Parent(), TransformHub::poolScene());
    EXPECT_EQ(got[0]->GetTransform().LocalPosition().x, 9999.0f);
    // Taken after the first load, to show later that a new clone needs no further bundle read.
    const int reads = LumbraApp::Asset().Loader().readCount();

    // A returned object is handed out again at once, without a load; returning twice keeps one entry.
    things.ReturnToPool(AssetSubType::Thing, "coin.json", *got[0]);
    // A second entry for the same object would let two later callers receive it at once.
    things.ReturnToPool(AssetSubType::Thing, "coin.json", *got[0]);
    EXPECT_EQ(things.PooledCount("coin.json"), 1u);
    engine::GameObject* again = nullptr;
    things.Get(AssetSubType::Thing, "coin.json", [&](engine::GameObject* o) { again = o; });
    // Checked without running a frame: a pooled object is delivered inside Get.
    EXPECT_EQ(again, got[0]);
    EXPECT_EQ(things.PooledCount("coin.json"), 0u);

    // A pooled object destroyed by someone else leaves the pool instead of being handed out freed.
    things.ReturnToPool(AssetSubType::Thing, "coin.json", *got[1]);
    world->Destroy(*got[1]);
    Frames(1);
    // The pool held only this object, since got[0] was handed out again above, so the count falls
    // from 1 to 0.
    EXPECT_EQ(things.PooledCount("coin.json"), 0u);
    engine::GameObject* fresh = nullptr;
    things.Get(AssetSubType::Thing, "coin.json", [&](engine::GameObject* o) { fresh = o; });
    // The pool is empty, so a new clone must be made from the asset kept in memory, and unlike a
    // pooled object it is waited for.
    ASSERT_TRUE(RunUntil([&] { return fresh != nullptr; }));
    EXPECT_EQ(LumbraApp::Asset().Loader().readCount(), reads) << "the asset stays in memory";

    // Missing asset or broken template: every caller is answered with none, and told why.
    PutAsset(AssetSubType::Thing, "bad.json", {{"bad.json", "{not json"}});
    engine::ScopedLogCapture capture;
    int answered = 0;
    // Asking for "bad.json" twice checks that callers waiting on the same name are each told of
    // the failure, which with "absent.json" makes three answers.
    for (const char* name : {"bad.json", "bad.json", "absent.json"}) {
        things.Get(AssetSubType::Thing, name, [&](engine::GameObject* o) {
            EXPECT_EQ(o, nullptr);
            ++answered;
        });
    }
    ASSERT_TRUE(RunUntil([&] { return answered == 3; }));
    EXPECT_TRUE(capture.Contains("thing 'bad.json'"));
    EXPECT_TRUE(capture.Contains("thing 'absent.json': its bundle could not be loaded"));
}

TEST_F(AssetModulesTest, MapsAreAddedBesideTheSceneAndUnloadedAlone) {
    PutAsset(AssetSubType::Map, "level1",
             {{"level1.json", R"({"name":"Map","children":[{"name":"Ground"}]})"}});
    SceneManager& scenes = LumbraApp::Scene();
    int done = 0;
    EXPECT_TRUE(scenes.LoadMapAsync("level1", [&] { ++done; }));
    // Refused because "level1" is still loading. The return value is the only notice: the callback
    // is dropped, and would fail the test if it ran in any later frame.
    EXPECT_FALSE(scenes.LoadMapAsync("level1", [&] { ADD_FAILURE() << "a refused load never answers"; }));
    ASSERT_TRUE(RunUntil([&] { return done > 0; }));
    Frames(3);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(scenes.IsLoadingMap());
    engine::GameObject* map = world->Find("level1");
    ASSERT_NE(map, nullptr);
    // The root is found under the name the map was loaded by, not the "Map" its template gives it.
    EXPECT_EQ(map, scenes.AddedScene("level1"));
    EXPECT_NE(world->Find("level1/Ground"), nullptr);
    EXPECT_NE(world->Find("Scene"), nullptr) << "added, not in place of the scene";

    bool unloaded = false;
    scenes.UnloadMapAsync("level1", [&] { unloaded = true; });
    Frames(2);
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(world->Find("level1"), nullptr);
    EXPECT_EQ(scenes.AddedScene("level1"), nullptr);
    EXPECT_NE(world->Find("Scene"), nullptr);
    // The bundle outlives the map by a delay counted in frames, so the cache is checked only once
    // that delay has passed, with two frames to spare.
    Frames(LoadManager::kDelayTime + 2);
    EXPECT_EQ(LumbraApp::Asset().Loader().Cached(LoadHelper::GetAbName("level1", AssetSubType::Map)),
              nullptr);

    // A map with no bundle and no scene of its name still answers, once, and says why.
    engine::ScopedLogCapture capture;
    done = 0;
    // Acceptance only means no other map was loading. That the map does not exist comes out later,
    // and the callback still runs, so it signals the end of the attempt, not success.
    EXPECT_TRUE(scenes.LoadMapAsync("nowhere", [&] { ++done; }));
    ASSERT_TRUE(RunUntil([&] { return done > 0; }));
    Frames(3);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(capture.Contains("scene 'nowhere' not loaded"));
}

}  // namespace
}  // namespace Vrel
