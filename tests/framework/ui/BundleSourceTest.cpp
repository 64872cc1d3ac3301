/*
 * Packs asset folders into bundles and reads them back through BundleResourceSource, comparing the
 * result with the plain folder and then damaging the bundles on disk. Packing has to come before
 * the source is made, because ForAssets yields no source when the manifest is absent or
 * unreadable. Damage to a content bundle shows up later, when something is read from it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "framework/ui/asset/LoadHelper.h"
#include "framework/ui/bundle/BundleFile.h"
#include "framework/ui/bundle/BundlePacker.h"
#include "framework/ui/bundle/BundleResourceSource.h"

namespace Vrel {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(LUMBRA_SOURCE_DIR) / "assets";

// The game's own assets, packed and read back through the engine's resources, give what the
// folder gives, file for file.
TEST(BundleSourceTest, TheGamesPackedAssetsLoadAsFromTheFolder) {
    // Packing writes below a temporary folder, so the real assets stay untouched.
    engine::testing::TempFolder copy;
    const BundlePackResult packed = PackAssets(kAssets, copy / "bundles");
    // Guards against a wrong or empty assets path, with which the comparisons below would pass
    // without comparing anything.
    ASSERT_GT(packed.assets, 30u);
    EXPECT_EQ(packed.bundles.back(), LoadHelper::ManifestAbName());
    // Packing is repeatable byte for byte.
    engine::testing::TempFolder again;
    PackAssets(kAssets, again.Path());
    for (const std::string& name : packed.bundles) {
        EXPECT_EQ(engine::ReadFile(copy / "bundles" / name), engine::ReadFile(again / name)) << name;
    }

    // Set before either SetRoot call. Both worlds run with this factory, but the plain assets root
    // yields no source, as the two HasSource checks confirm.
    engine::ProcessContext::Current().Get<engine::ResourceSourceFactory>().make =
        &BundleResourceSource::ForAssets;
    engine::World packedWorld;
    engine::World folderWorld;
    // Only the bundles are in `copy`: whatever loads there came from them.
    packedWorld.Get<engine::Resources>().SetRoot(copy.Path());
    folderWorld.Get<engine::Resources>().SetRoot(kAssets);
    ASSERT_TRUE(packedWorld.Get<engine::Resources>().HasSource());
    ASSERT_FALSE(folderWorld.Get<engine::Resources>().HasSource());
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::string path = std::filesystem::relative(entry.path(), kAssets).generic_string();
        // Resources are asked for without their extension: dropping the 5 characters of ".json"
        // turns "panels/Main.json" into "panels/Main".
        path.resize(path.size() - 5);
        EXPECT_EQ(packedWorld.Get<engine::Resources>().LoadText(path),
                  folderWorld.Get<engine::Resources>().LoadText(path))
            << path;
        ++compared;
    }
    EXPECT_GT(compared, 30);
    EXPECT_EQ(packedWorld.Get<engine::Resources>().LoadTemplate("scenes/Game").Root().at("name"),
              folderWorld.Get<engine::Resources>().LoadTemplate("scenes/Game").Root().at("name"));
}

TEST(BundleSourceTest, ADamagedBundleFallsBackToTheFolderAndSaysWhich) {
    engine::testing::TempFolder assets;
    std::filesystem::create_directories(assets / "panels");
    engine::WriteFileAtomic(assets / "panels/P.json", R"({"name":"P"})");
    const BundlePackResult packed = PackAssets(assets.Path(), assets / "bundles");
    // One folder with one file gives one content bundle plus the manifest, which comes last;
    // front() is therefore the panels bundle.
    ASSERT_EQ(packed.bundles.size(), 2u);
    const std::filesystem::path panels = assets / "bundles" / packed.bundles.front();
    const std::string bytes = engine::ReadFile(panels);
    // One missing byte is enough, as the header no longer agrees with the size. The manifest stays
    // intact, so the source below can still be made.
    engine::WriteFileAtomic(panels, bytes.substr(0, bytes.size() - 1));

    engine::ScopedLogCapture capture;
    auto source = BundleResourceSource::ForAssets(assets.Path());
    ASSERT_NE(source, nullptr);
    // An unreadable bundle gives an empty result instead of an exception, which leaves the caller
    // free to look in the folder.
    EXPECT_FALSE(source->Read("panels/P", {".json"}).has_value());
    EXPECT_TRUE(capture.Contains(panels.string()));
    EXPECT_TRUE(capture.Contains("truncated or padded"));

    // Four bytes cannot hold a header, so the manifest itself fails and there is no source at all.
    engine::WriteFileAtomic(assets / "bundles" / LoadHelper::ManifestAbName(), "junk");
    EXPECT_EQ(BundleResourceSource::ForAssets(assets.Path()), nullptr);
    EXPECT_TRUE(capture.Contains("truncated header"));
    // Having no bundles folder is the ordinary unpacked case and also gives null.
    std::filesystem::remove_all(assets / "bundles");
    EXPECT_EQ(BundleResourceSource::ForAssets(assets.Path()), nullptr);
}

}  // namespace
}  // namespace Vrel
