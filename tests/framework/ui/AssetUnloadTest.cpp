#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavBytes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/support/FrameworkFixture.h"
#include "framework/ui/load/AssetManager.h"

namespace Vrel {
namespace {

// The asset module's unloading over the world's real caches, from an assets folder whose files
// are rewritten after they were loaded: an unloaded asset is read again, a held one stays as it was.
class AssetUnloadTest : public testing::FrameworkFixture {
  protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        root = std::filesystem::temp_directory_path() / ("lumbra-unload-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "panels");
        std::filesystem::create_directories(root / "Sounds");
        for (const char* name : {"Held", "Loose", "Pinned"}) {
            WritePanel(name, name);
        }
        const std::vector<std::uint8_t> wav = engine::testing::MakeWav(8000, 1, 8000);
        for (const char* name : {"theme", "click"}) {
            std::ofstream(root / "Sounds" / (std::string(name) + ".wav"), std::ios::binary)
                .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        }
        world->Get<engine::Resources>().SetRoot(root);
    }
    void TearDown() override {
        FrameworkFixture::TearDown();
        std::filesystem::remove_all(root);
    }
    void WritePanel(const std::string& pFile, const std::string& pObjectName) {
        std::ofstream(root / "panels" / (pFile + ".json")) << R"({"name": ")" << pObjectName << R"("})";
    }
    std::string Built(const engine::Template& pTemplate) { return world->Instantiate(pTemplate).Name(); }
    engine::Resources& resources() { return world->Get<engine::Resources>(); }
    AssetManager& assets() { return LumbraApp::Asset(); }

    std::filesystem::path root;
    // The asset module made here has no data folder or bundles to read, and says so.
    engine::ScopedLogCapture quiet;
};

TEST_F(AssetUnloadTest, UnusedTemplatesAreReadAgainWhileHeldAndPinnedOnesStayAsLoaded) {
    std::shared_ptr<const engine::Template> held = resources().LoadTemplateShared("panels/Held");
    resources().LoadTemplateShared("panels/Loose");  // loaded, then let go
    const engine::Template& pinned = resources().LoadTemplate("panels/Pinned");
    for (const char* name : {"Held", "Loose", "Pinned"}) {
        WritePanel(name, std::string(name) + "2");
    }

    EXPECT_EQ(assets().UnloadUnuseAssets(), 1u) << "only the template nobody holds";
    EXPECT_EQ(Built(*held), "Held");
    EXPECT_EQ(resources().LoadTemplateShared("panels/Held"), held) << "a held template stays cached";
    EXPECT_EQ(Built(*resources().LoadTemplateShared("panels/Loose")), "Loose2");
    EXPECT_EQ(&resources().LoadTemplate("panels/Pinned"), &pinned);
    EXPECT_EQ(Built(pinned), "Pinned");

    // Unloading one by hand: the holder keeps a working copy, the next load reads the new file.
    EXPECT_TRUE(assets().UnloadAsset(*held));
    EXPECT_FALSE(assets().UnloadAsset(*held)) << "no longer cached";
    EXPECT_EQ(Built(*held), "Held");
    const std::shared_ptr<const engine::Template> fresh = resources().LoadTemplateShared("panels/Held");
    EXPECT_NE(fresh, held);
    EXPECT_EQ(Built(*fresh), "Held2");
    held.reset();
    EXPECT_EQ(Built(*fresh), "Held2");

    // A template handed out by plain reference is never unloaded: its holder could not tell.
    EXPECT_FALSE(assets().UnloadAsset(pinned));
    assets().UnloadUnuseAssets();
    EXPECT_EQ(&resources().LoadTemplate("panels/Pinned"), &pinned);
    EXPECT_EQ(Built(pinned), "Pinned");
}

TEST_F(AssetUnloadTest, AClipPlayingThroughAnUnloadKeepsPlayingAndAnUnusedOneIsDropped) {
    engine::AudioClips& clips = world->Get<engine::AudioClips>();
    engine::AudioSource& source = world->CreateObject("Music").AddComponent<engine::AudioSource>();
    source.SetClip(clips.Load("Sounds/theme"));
    source.Play();
    clips.Load("Sounds/click");  // loaded, then let go
    ASSERT_EQ(clips.CachedCount(), 2u);

    EXPECT_EQ(assets().UnloadUnuseAssets(), 1u);
    EXPECT_EQ(clips.CachedCount(), 1u);
    EXPECT_EQ(clips.Load("Sounds/theme"), source.Clip()) << "the playing clip is still the cached one";

    EXPECT_TRUE(assets().UnloadAsset(*source.Clip()));
    EXPECT_EQ(clips.CachedCount(), 0u);
    Frames(30);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_GT(source.Time(), 0.4);
    EXPECT_NE(clips.Load("Sounds/theme"), source.Clip()) << "read again after the unload";
}

}  // namespace
}  // namespace Vrel
