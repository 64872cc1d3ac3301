/*
 * Runs a LoadManager against real bundle files in a temporary folder and checks when bundles are
 * read, shared, counted and closed. The fixture writes bundle a.mn, which depends on b.mn, plus a
 * manifest, then calls Refresh so that the loader knows them. Tests ask for bundles or assets, run
 * frames until the callbacks have answered, and compare the loader's read count and reference
 * counts. Folder contents count only as of the latest Refresh when a patch file is to replace a
 * built-in one, so a test that adds one must refresh first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/TempFolder.h"
#include "framework/support/FrameworkFixture.h"
#include "framework/ui/asset/LoadHelper.h"
#include "framework/ui/bundle/BundleFile.h"
#include "framework/ui/bundle/BundleManifest.h"
#include "framework/ui/bundle/LoadManager.h"

namespace Vrel {
namespace {

// The folder is created first because an ofstream does not make missing directories. The stream is
// a temporary, so the file is flushed and closed when the statement ends and can be read straight
// afterwards. An existing file of that name is replaced, which tests use to damage and mend a
// bundle.
void WriteBundleBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

void WriteBundle(const std::filesystem::path& folder, const std::string& name,
                 std::vector<BundleEntry> entries) {
    BundleFile file;
    file.entries = std::move(entries);
    WriteBundleBytes(folder / name, file.Write());
}

// The manifest is stored as a bundle of its own, under the name the loader looks for, with its
// serialized text in the entry kEntryName.
void WriteManifest(const std::filesystem::path& folder, const BundleManifest& manifest) {
    WriteBundle(folder, LoadHelper::ManifestAbName(),
                {{std::string(BundleManifest::kEntryName), manifest.Serialize()}});
}

class LoadManagerTest : public testing::FrameworkFixture {
  protected:
    // The files must be on disk before Refresh, which reads the manifest. Only the built-in folder
    // is filled here; a test that wants patch files writes them itself.
    void SetUp() override {
        FrameworkFixture::SetUp();
        BundleManifest manifest;
        manifest.Add("a.mn", {"b.mn"});
        manifest.Add("b.mn", {});
        WriteManifest(builtIn(), manifest);
        WriteBundle(builtIn(), "a.mn", {{"panels/A.json", "A"}});
        WriteBundle(builtIn(), "b.mn", {{"b.txt", "B"}});
        loader = std::make_unique<LoadManager>(BundleFolders{builtIn(), patch()});
        ASSERT_TRUE(loader->Refresh());
    }
    void TearDown() override {
        // The loader goes first, while what the base fixture set up is still there.
        loader.reset();
        FrameworkFixture::TearDown();
    }
    std::filesystem::path builtIn() const { return folder / "res"; }
    std::filesystem::path patch() const { return folder / "patch"; }
    // Runs frames until the condition holds. Reads end on a worker, in real time, so the bound
    // is a generous wall-clock one rather than a number of (virtual, instant) frames.
    bool RunUntil(const std::function<bool()>& done) {
        // A steady clock is used so that a change of the system time cannot shorten or stretch the
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::yield();
        }
        // Asked once more after the loop, so a condition met by the very last frame still counts.
        // The condition is therefore evaluated several times and must have no side effects.
        return done();
    }
    // Gives -1 for a bundle that is not cached, which keeps it apart from a released bundle that
    // waits for disposal with a count of 0.
    int References(const char* name) const {
        const BundleOperation* op = loader->Cached(name);
        return op ? op->referenceCount : -1;
    }

    engine::testing::TempFolder folder;
    std::unique_ptr<LoadManager> loader;
};

TEST_F(LoadManagerTest, SharedLoadsReadOnceCountReferencesAndDisposeFiveFramesAfterTheLastRelease) {
    std::vector<std::string> answered;
    IBundleResponse* first = nullptr;
    loader->LoadBundleByName("a.mn", [&](IBundleResponse* r) {
        first = r;
        answered.push_back(r ? r->abName() : "none");
    });
    // Made before any frame has run, so it joins the first request instead of starting a read of
    // its own.
    loader->LoadBundleByName("a.mn",
                             [&](IBundleResponse* r) { answered.push_back(r ? r->abName() : "none"); });
    EXPECT_TRUE(loader->IsLoading("a.mn"));
    ASSERT_TRUE(RunUntil([&] { return answered.size() == 2; }));
    EXPECT_EQ(answered, (std::vector<std::string>{"a.mn", "a.mn"}));
    EXPECT_EQ(loader->readCount(), 2);  // a and its dependency b, each once
    // Two callers asked for a, giving 2. Nobody has asked for b directly, so its single reference
    // is the one a holds as its dependent.
    EXPECT_EQ(References("a.mn"), 2);
    EXPECT_EQ(References("b.mn"), 1);
    ASSERT_NE(first->GetAsset("panels/A.json"), nullptr);
    EXPECT_EQ(*first->GetAsset("panels/A.json"), "A");

    // A cached bundle answers at once and gains a reference.
    bool again = false;
    loader->LoadBundleByName("b.mn", [&](IBundleResponse* r) { again = r != nullptr; });
    EXPECT_TRUE(again);
    EXPECT_EQ(References("b.mn"), 2);

    // a's callers let go; b's own caller still holds it, and a holds it while a is open.
    loader->DelBundleByName("a.mn");
    loader->DelBundleByName("a.mn");
    // With both callers gone a stands at 0 but is still open, so it keeps its reference on b,
    // which stays at 2: one from a and one from the direct request.
    EXPECT_EQ(References("a.mn"), 0);
    EXPECT_EQ(References("b.mn"), 2);
    loader->DelBundleByName("b.mn");
    EXPECT_EQ(References("b.mn"), 1);
    // Exactly the delay, no frame more: the bundle must still be there at this boundary.
    Frames(LoadManager::kDelayTime);
    ASSERT_NE(loader->Cached("a.mn"), nullptr) << "released bundles stay for five frames";

    // Asked for again inside the delay: kept, not reread, and no longer on its way out.
    bool reused = false;
    loader->LoadBundleByName("a.mn", [&](IBundleResponse* r) { reused = r != nullptr; });
    EXPECT_TRUE(reused);
    EXPECT_EQ(loader->readCount(), 2);
    EXPECT_EQ(References("a.mn"), 1);
    // Three times the delay would be ample for the earlier countdown to run out, so a surviving
    // bundle shows that the new request cancelled it.
    Frames(LoadManager::kDelayTime * 3);
    EXPECT_NE(loader->Cached("a.mn"), nullptr);
    EXPECT_NE(loader->Cached("b.mn"), nullptr);

    // The last release closes a after the delay, and a's closing lets b go after its own.
    loader->DelBundleByName("a.mn");
    Frames(LoadManager::kDelayTime + 2);
    EXPECT_EQ(loader->Cached("a.mn"), nullptr);
    // Closing a took b from 1 to 0, but b's own delay starts only now, so it is still cached; -1
    // here would mean it had gone too early.
    EXPECT_EQ(References("b.mn"), 0);
    Frames(LoadManager::kDelayTime + 2);
    EXPECT_EQ(loader->Cached("b.mn"), nullptr);
    EXPECT_EQ(loader->readCount(), 2);
    // Released more often than held: nothing happens.
    loader->DelBundleByName("a.mn");
    EXPECT_EQ(loader->Cached("a.mn"), nullptr);
}

TEST_F(LoadManagerTest, ABundleStartsOnlyAfterItsDependencyHasLoaded) {
    std::vector<std::string> order;
    loader->LoadBundleByName("b.mn", [&](IBundleResponse*) { order.push_back("b"); });
    Frames(1);  // b is now being read
    loader->LoadBundleByName("a.mn", [&](IBundleResponse*) {
        order.push_back("a");
        // Checked inside a's callback, because the promise is that b is already usable at the
        // moment a is handed over.
        EXPECT_NE(loader->Cached("b.mn"), nullptr);
    });
    EXPECT_EQ(loader->readCount(), 1) << "a waits for b and is not read yet";
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(References("b.mn"), 2);  // its own caller and a
}

TEST_F(LoadManagerTest, PatchFilesAreReadFromThePatchFolderAfterARescan) {
    WriteBundle(patch(), "b.mn", {{"b.txt", "patched"}});
    // The patch file is on disk, but the path comes from the last scan, which ran in SetUp before
    // the file existed.
    EXPECT_EQ(loader->LoadPathOf("b.mn"), builtIn() / "b.mn") << "not scanned yet";
    ASSERT_TRUE(loader->Refresh());
    EXPECT_EQ(loader->LoadPathOf("b.mn"), patch() / "b.mn");
    // The patch folder has no a.mn, so that bundle keeps its built-in path: patching works per
    // file.
    EXPECT_EQ(loader->LoadPathOf("a.mn"), builtIn() / "a.mn");
    std::string text;
    // A failed load sets the text to "failed", so the wait below ends at once and the comparison
    // reports it, instead of running to the time limit.
    loader->LoadBundleByName("b.mn",
                             [&](IBundleResponse* r) { text = r ? *r->GetAsset("b.txt") : "failed"; });
    ASSERT_TRUE(RunUntil([&] { return !text.empty(); }));
    EXPECT_EQ(text, "patched");
}

TEST_F(LoadManagerTest, FailedReadsAnswerEveryCallerWithNothingAndNameTheFile) {
    engine::ScopedLogCapture capture;
    // Cuts a serialized empty bundle down to its first 30 characters, which is too short for the
    // header and gives the "truncated header" message checked below.
    WriteBundleBytes(builtIn() / "b.mn", BundleFile{}.Write().substr(0, 30));
    std::vector<std::string> answers;
    auto record = [&](IBundleResponse* r) { answers.push_back(r ? r->abName() : "none"); };
    loader->LoadBundleByName("a.mn", record);  // its dependency b is truncated
    loader->LoadBundleByName("b.mn", record);
    loader->LoadBundleByName("missing.mn", record);
    loader->LoadBundleByName("../a.mn", record);  // refused at once
    // Only the name with a path in it is answered inside the call. The other three need a read
    // first, so exactly one answer exists before any frame runs.
    EXPECT_EQ(answers, (std::vector<std::string>{"none"}));
    // Asset requests for a missing bundle, the second joining the first, are answered too.
    loader->LoadAsset(AssetSubType::Thing, "gone", record);
    loader->LoadAsset(AssetSubType::Thing, "gone", record);
    // Four requests by name and two by asset make six answers; a request that was dropped silently
    // would keep this waiting until the time limit.
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 6; }));
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>(6, "none")));
    EXPECT_TRUE(capture.Contains("truncated header"));
    EXPECT_TRUE(capture.Contains((builtIn() / "missing.mn").string()));
    EXPECT_TRUE(capture.Contains("its dependency b.mn was not loaded"));
    EXPECT_TRUE(capture.Contains("'../a.mn' is not a plain bundle file name"));
    // A failed load must leave neither a pending entry nor a cached one, or the retry below would
    // join a dead request.
    EXPECT_FALSE(loader->IsLoading("a.mn"));
    EXPECT_EQ(loader->Cached("a.mn"), nullptr);

    // Once the file is mended the bundle loads.
    WriteBundle(builtIn(), "b.mn", {{"b.txt", "B"}});
    IBundleResponse* loaded = nullptr;
    // No Refresh is needed: the failure is not remembered and the path is unchanged, so the
    // request simply reads the file again.
    loader->LoadBundleByName("a.mn", [&](IBundleResponse* r) { loaded = r; });
    ASSERT_TRUE(RunUntil([&] { return loaded != nullptr; }));
    // Only the newly opened a holds b. A count above 1 would mean that the failed attempts had
    // left references behind.
    EXPECT_EQ(References("b.mn"), 1);
}

TEST_F(LoadManagerTest, ABrokenManifestIsRefusedAndTheOneReadBeforeKept) {
    engine::ScopedLogCapture capture;
    // The dependency name leads out of the bundle folder, so the whole manifest is refused
    // although it is well-formed JSON.
    WriteBundle(patch(), LoadHelper::ManifestAbName(),
                {{std::string(BundleManifest::kEntryName), R"({"bundles":{"a.mn":["../../x.mn"]}})"}});
    EXPECT_FALSE(loader->Refresh());
    EXPECT_TRUE(capture.Contains("is not a plain bundle file name"));
    // The dependency list is still the one read in SetUp, so a failed Refresh does not leave the
    // loader half updated.
    EXPECT_EQ(loader->manifest().GetAllDependencies("a.mn"), (std::vector<std::string>{"b.mn"}));

    // The second way to fail: the bundle itself can be read, but it has no entry under the
    // manifest's name.
    WriteBundle(patch(), LoadHelper::ManifestAbName(), {{"other", "{}"}});
    EXPECT_FALSE(loader->Refresh());
    EXPECT_TRUE(capture.Contains("holds no BundleManifest"));
}

TEST_F(LoadManagerTest, AssetLoadsAnswerWithTheAssetAndUnlinkKeepsIt) {
    std::vector<std::string> got;
    // The bundle's name is derived from the asset name and its type. It is not listed in the
    // manifest, so it loads with no dependencies and the read count below stays at 1.
    const std::string abName = LoadHelper::GetAbName("shop", AssetSubType::UIModule);
    WriteBundle(builtIn(), abName, {{"shop", "shop window"}, {"icon", "icon"}});
    auto record = [&](IBundleResponse* r) {
        got.push_back(r && r->loadedAsset() ? *r->loadedAsset() : "none");
    };
    loader->LoadAsset(AssetSubType::UIModule, "shop", record);
    loader->LoadAsset(AssetSubType::UIModule, "shop", record);  // joins the read under way
    ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"shop window", "shop window"}));
    EXPECT_EQ(loader->readCount(), 1);
    EXPECT_EQ(References(abName.c_str()), 2);
    loader->DelBundle(AssetSubType::UIModule, "shop");
    // Cached hands out a pointer to const, while unlinking changes the operation, hence the cast.
    BundleOperation* op = const_cast<BundleOperation*>(loader->Cached(abName));
    ASSERT_NE(op, nullptr);
    loader->UnloadBundleLink(*op);
    // Unlinking closes the operation, yet the asset already loaded from it can still be read.
    EXPECT_FALSE(op->isOpen());
    ASSERT_NE(op->GetAsset("shop"), nullptr);
    EXPECT_EQ(*op->GetAsset("shop"), "shop window");
    // Two requests gave two references and one was released above, so this is the last. An
    // unlinked bundle is disposed of after the delay like an open one.
    loader->DelBundle(AssetSubType::UIModule, "shop");
    Frames(LoadManager::kDelayTime + 2);
    EXPECT_EQ(loader->Cached(abName), nullptr);
}

}  // namespace
}  // namespace Vrel
