/*
 * Checks loading of text and templates from a root folder and from folders mounted under a name.
 * The fixture writes a small tree of real files, points the world's Resources at it and deletes it
 * afterwards. Tests use paths without extensions and cover the failure routes: an empty optional
 * for text, an exception for templates and a log entry for paths that leave the root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateError.h"

namespace engine {
namespace {

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from sharing, and
        // deleting, one another's folder.
        root = std::filesystem::temp_directory_path() / ("lumbra-resources-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Config");
        std::filesystem::create_directories(root / "panels");
        Write("Config/Trovana.json", R"({"a": 1})");
        Write("panels/Box.json", R"({"name": "Box"})");
        // The JSON stops after the colon, so the file exists but cannot be parsed.
        Write("panels/Broken.json", R"({"name": )");
        world.Get<Resources>().SetRoot(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The parent folder must already exist, as the stream does not create it and a failed open
    // goes unreported. The temporary stream closes at the end of the statement, so the text is on
    // disk before anything reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    std::filesystem::path root;
    World world;
};

TEST_F(ResourcesTest, AMountedFolderAnswersForItsNameOnly) {
    Resources& resources = world.Get<Resources>();
    const std::filesystem::path made = root / "made";
    std::filesystem::create_directories(made / "avatars");
    std::ofstream(made / "avatars" / "a.png") << "png";
    std::ofstream(root / "Config" / "a.png") << "png";
    resources.Mount("downloads", made);
    EXPECT_EQ(resources.Locate("downloads/avatars/a", {".png"}), made / "avatars" / "a.png");
    EXPECT_EQ(resources.Locate("Config/a", {".png"}), root / "Config" / "a.png")
        << "other paths stay with the root";
    // A mount matches a whole path component. This name merely begins with "downloads", so it goes
    // to the root, which has no such folder.
    EXPECT_EQ(resources.Locate("downloadsx/avatars/a", {".png"}), std::nullopt);
    // The mounted folder lies inside root, so following ".." would reach the existing
    // Config/a.png. The empty result therefore shows a refusal, not a missing file.
    EXPECT_EQ(resources.Locate("downloads/../Config/a", {".png"}), std::nullopt)
        << "no climbing out of a mount";
    EXPECT_EQ(resources.MountedFolder("downloads"), made);
    EXPECT_EQ(resources.MountedFolder("other"), std::nullopt);
}

TEST_F(ResourcesTest, TextAndTemplatesLoadByPathWithoutExtension) {
    Resources& resources = world.Get<Resources>();
    EXPECT_EQ(resources.LoadText("Config/Trovana"), R"({"a": 1})");
    EXPECT_EQ(resources.LoadText("Config/Missing"), std::nullopt);
    const Template& box = resources.LoadTemplate("panels/Box");
    // Equal addresses show that the second load returns the stored template, and box remains
    // usable after it.
    EXPECT_EQ(&box, &resources.LoadTemplate("panels/Box"));  // parsed once
    EXPECT_EQ(world.Instantiate(box).Name(), "Box");
}

TEST_F(ResourcesTest, MissingBrokenAndEscapingPathsAreReported) {
    Resources& resources = world.Get<Resources>();
    EXPECT_THROW(resources.LoadTemplate("panels/Nope"), TemplateError);
    try {
        resources.LoadTemplate("panels/Broken");
        ADD_FAILURE();
    } catch (const TemplateError& e) {
        // The message must name both the file and the line, so a broken template can be found from
        // the exception alone.
        EXPECT_NE(std::string(e.what()).find("Broken.json: line 1"), std::string::npos) << e.what();
    }
    // Capturing starts before the two loads, because the refusal is visible only in the log: their
    // result is the same empty optional a missing file gives.
    ScopedLogCapture log;
    EXPECT_EQ(resources.LoadText("../etc/passwd"), std::nullopt);
    EXPECT_EQ(resources.LoadText("/etc/passwd"), std::nullopt);
    EXPECT_TRUE(log.Contains("refused"));
}

}  // namespace
}  // namespace engine
