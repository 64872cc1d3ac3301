/*
 * Checks how the data and assets folders are chosen and how file names are resolved inside them.
 * DefaultDataDir and FindAssets receive the environment values as arguments, so the cases need no
 * change to the real environment. The assets tests build small folder trees and add folders step
 * by step, so that each new one takes precedence over those found before.
 */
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
    // nullptr stands for an unset variable. An absolute first value wins; an empty or relative one
    // is ignored in favour of .local/share under the home folder. If the home folder is missing or
    // relative as well, there is no default at all.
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
    // This file is never created: the search uses only the folders in its path.
    const auto program = tree / "build" / "src" / "app" / "lumbra";
    EXPECT_EQ(FindAssetsNear(program), tree / "assets");

    // The new folder is nearer to the program than the first one, which still exists, so the
    // result has to change.
    std::filesystem::create_directories(tree / "build" / "assets");
    EXPECT_EQ(FindAssetsNear(program), tree / "build" / "assets");

    TempFolder bare;
    std::filesystem::create_directories(bare / "a" / "b");
    // Has the right name but is a regular file, so the search must pass over it.
    WriteFileAtomic(bare / "a" / "assets", "a file, not a folder");
    EXPECT_EQ(FindAssetsNear(bare / "a" / "b" / "prog"), std::nullopt);
}

TEST(Paths, AssetsAreLookedForNearTheProgramThenInTheInstallThenInTheVariable) {
    TempFolder tree;
    // Deep enough that the search near the program stays inside the temporary tree.
    const auto prefix = tree / "a" / "b" / "c" / "prefix";
    const auto program = prefix / "bin" / "lumbra";
    const auto installed = prefix / "share" / "lumbra";
    const auto fromVariable = tree / "elsewhere";
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(fromVariable);
    WriteFileAtomic(tree / "a-file", "not a folder");
    // Kept in named strings because FindAssets takes a plain pointer, which would dangle if it
    // came from a temporary that had already ended.
    const std::string variable = fromVariable.string();
    const std::string notAFolder = (tree / "a-file").string();

    AssetsSearch search = FindAssets(program, nullptr);
    EXPECT_EQ(search.found, std::nullopt);
    // Five folders are tried upwards from the program's own: bin, prefix, c, b and a. The install
    // folder and the variable follow, and this order is also the order of precedence.
    const std::vector<std::string> everyPlace = {(prefix / "bin" / "assets").string(),
                                                 (prefix / "assets").string(),
                                                 (tree / "a" / "b" / "c" / "assets").string(),
                                                 (tree / "a" / "b" / "assets").string(),
                                                 (tree / "a" / "assets").string(),
                                                 installed.string(),
                                                 "LUMBRA_ASSETS (unset)"};
    EXPECT_EQ(search.looked, everyPlace);
    EXPECT_EQ(search.Failure(), "no assets folder: looked in " + everyPlace[0] + ", " + everyPlace[1] + ", " +
                                    everyPlace[2] + ", " + everyPlace[3] + ", " + everyPlace[4] + ", " +
                                    everyPlace[5] + " and LUMBRA_ASSETS (unset)");

    // A variable that is set but unusable is listed with its value and the reason, unlike the
    // "(unset)" above.
    search = FindAssets(program, notAFolder.c_str());
    EXPECT_EQ(search.found, std::nullopt);
    EXPECT_EQ(search.looked.back(), "LUMBRA_ASSETS=" + notAFolder + " (not a folder)");

    EXPECT_EQ(FindAssets(program, variable.c_str()).found, fromVariable);
    EXPECT_EQ(FindAssets(std::nullopt, variable.c_str()).found, fromVariable) << "no program: the variable";

    // From here on a place of higher precedence is added each time while the lower ones stay, so
    // each result shows which one wins.
    std::filesystem::create_directories(installed);
    EXPECT_EQ(FindAssets(program, variable.c_str()).found, installed) << "the install before the variable";

    std::filesystem::create_directories(prefix / "bin" / "assets");
    search = FindAssets(program, variable.c_str());
    EXPECT_EQ(search.found, prefix / "bin" / "assets") << "beside the program first";
    EXPECT_EQ(search.looked.size(), 1u) << "the search stops where it finds";
}

TEST(Paths, ExplicitFoldersWinAndFilesStayInside) {
    const Paths paths =
        Paths::Resolve(std::filesystem::path("/tmp/d"), std::filesystem::path(LUMBRA_SOURCE_DIR "/assets"));
    EXPECT_EQ(paths.DataDir(), "/tmp/d");
    EXPECT_EQ(paths.AssetsDir(), LUMBRA_SOURCE_DIR "/assets");
    EXPECT_EQ(paths.DataFile("QuorexCoreConfigKey.dat"), "/tmp/d/QuorexCoreConfigKey.dat");
    EXPECT_EQ(paths.AssetFile("Config/Trovana.json"), LUMBRA_SOURCE_DIR "/assets/Config/Trovana.json");
    // Joining alone would not keep a name inside: ".." climbs out of the folder, and an absolute
    // path replaces the folder entirely when joined with operator/. Both have to be refused.
    EXPECT_THROW(paths.DataFile("../outside"), StorageError);
    EXPECT_THROW(paths.AssetFile("/etc/passwd"), StorageError);
}

}  // namespace
}  // namespace engine
