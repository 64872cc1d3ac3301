#include <gtest/gtest.h>

#include "engine/storage/Files.h"
#include "engine/storage/Paths.h"
#include "engine/storage/StorageError.h"
#include "engine/storage/TempFolder.h"

namespace engine {
namespace {

using testing::TempFolder;

TEST(Paths, DefaultDataFolderFollowsTheXdgRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        std::optional<std::filesystem::path> expected;
    };
    const Case cases[] = {
        {"/xdg", "/home/p", "/xdg/lumbra"},
        {nullptr, "/home/p", "/home/p/.local/share/lumbra"},
        {"", "/home/p", "/home/p/.local/share/lumbra"},
        {"relative/dir", "/home/p", "/home/p/.local/share/lumbra"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultDataDir(c.xdgDataHome, c.home), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(Paths, TheNearestAssetsFolderAboveTheProgramIsFound) {
    TempFolder tree;
    std::filesystem::create_directories(tree / "assets");
    std::filesystem::create_directories(tree / "build" / "src" / "app");
    const auto program = tree / "build" / "src" / "app" / "lumbra";
    EXPECT_EQ(FindAssetsNear(program), tree / "assets");

    std::filesystem::create_directories(tree / "build" / "assets");
    EXPECT_EQ(FindAssetsNear(program), tree / "build" / "assets");

    TempFolder bare;
    std::filesystem::create_directories(bare / "a" / "b");
    WriteFileAtomic(bare / "a" / "assets", "a file, not a folder");
    EXPECT_EQ(FindAssetsNear(bare / "a" / "b" / "prog"), std::nullopt);
}

TEST(Paths, ExplicitFoldersWinAndFilesStayInside) {
    const Paths paths =
        Paths::Resolve(std::filesystem::path("/tmp/d"), std::filesystem::path(LUMBRA_SOURCE_DIR "/assets"));
    EXPECT_EQ(paths.DataDir(), "/tmp/d");
    EXPECT_EQ(paths.AssetsDir(), LUMBRA_SOURCE_DIR "/assets");
    EXPECT_EQ(paths.DataFile("QuorexCoreConfigKey.dat"), "/tmp/d/QuorexCoreConfigKey.dat");
    EXPECT_EQ(paths.AssetFile("Config/Trovana.json"), LUMBRA_SOURCE_DIR "/assets/Config/Trovana.json");
    EXPECT_THROW(paths.DataFile("../outside"), StorageError);
    EXPECT_THROW(paths.AssetFile("/etc/passwd"), StorageError);
}

}  // namespace
}  // namespace engine
