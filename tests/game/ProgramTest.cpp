#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "engine/window/WindowBackend.h"
#include "game/boot/GameCommandLine.h"
#include "game/boot/GameProgram.h"
#include "game/boot/SettingsFile.h"
#include "game/data/GameData.h"

namespace lumbra {
namespace {

using engine::testing::TempFolder;

TEST(Program, FlagsAreCheckedBeforeAnythingRuns) {
    const GameCommandLine good = ParseGameCommandLine({"--headless", "--data-dir", "/tmp/x", "--seed", "42",
                                                       "--quit-after", "30", "--service-url", "http://h/"});
    EXPECT_TRUE(good.error.empty()) << good.error;
    EXPECT_TRUE(good.headless);
    EXPECT_EQ(good.seed, 42u);
    EXPECT_EQ(good.dataDir, "/tmp/x");
    EXPECT_DOUBLE_EQ(good.window.run.quitAfter, 30);
    EXPECT_EQ(good.serviceUrl, "http://h/");

    struct Case {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{"--bogus"}, "unknown flag \"--bogus\""},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--realtime"}, "--realtime only applies with --headless"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window"},
        {{"--quit-after", "soon"}, "--quit-after"},
    };
    for (const Case& c : bad) {
        const GameCommandLine line = ParseGameCommandLine(c.args);
        EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(Program, TheSettingsFileIsCreatedOnceWithPrivateSecrets) {
    TempFolder folder;
    const GameSettings first = LoadGameSettings(folder.Path(), {});
    EXPECT_EQ(first.appId.size(), 19u);
    EXPECT_EQ(first.appKey.size(), 32u);
    EXPECT_EQ(first.attributionKey.size(), 22u);
    EXPECT_TRUE(first.serviceUrl.empty()) << "no address: the in-process reference service";
    const auto file = folder / "settings.json";
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const GameSettings second = LoadGameSettings(folder.Path(), [](const char* name) -> const char* {
        return std::string(name) == "LUMBRA_SERVICE_URL" ? "http://10.0.0.1/" : nullptr;
    });
    EXPECT_EQ(second.appKey, first.appKey) << "secrets are made once";
    EXPECT_EQ(second.serviceUrl, "http://10.0.0.1/");
    EXPECT_TRUE(LoadGameSettings(folder.Path(), {}).serviceUrl.empty()) << "overrides are not stored";

    engine::WriteFileAtomic(file, R"({"appId": 7})");
    EXPECT_THROW(LoadGameSettings(folder.Path(), {}), SettingsFileError);
    EXPECT_EQ(*engine::ReadFileIfExists(file), R"({"appId": 7})") << "a bad file is left for its owner";
}

TEST(Program, AHeadlessRunStartsTheFrameworkAndQuitsAfterItsGameTime) {
    TempFolder folder;
    GameCommandLine line = ParseGameCommandLine({"--headless", "--quit-after", "25", "--seed", "5"});
    line.dataDir = folder.Path().string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    double lastTime = 0;
    bool agent = false;
    GameData::ResetInstance();
    EXPECT_EQ(RunGame(line,
                      [&](engine::World& world) {
                          lastTime = world.GetClock().Time();
                          agent = agent || world.Find("[Nuvrel]") != nullptr;
                      }),
              0);
    EXPECT_NEAR(lastTime, 25, 0.05);
    EXPECT_TRUE(agent) << "the framework's agent object carries its hooks";
    EXPECT_TRUE(GameData::Instance().IsGameDataInitSuccess);
    GameData::ResetInstance();
}

// A window backend that draws nothing: it records what the game asked for and runs a second of
// frames as a window's loop would.
class RecordingWindows : public engine::WindowBackend {
  public:
    class Window : public engine::AppWindow {
      public:
        Window(engine::World& world, RecordingWindows& owner) : mWorld(world), mOwner(owner) {}
        int Run(const engine::WindowRunOptions& options) override {
            mOwner.runOptions = options;
            for (int i = 0; i < 60 && !mWorld.QuitRequested(); ++i) {
                mWorld.RunFrame(1.0 / 60);
            }
            mOwner.sceneWhileRunning = mWorld.Find("Game/Canvas/UIManager") != nullptr;
            return 7;
        }

      private:
        engine::World& mWorld;
        RecordingWindows& mOwner;
    };

    std::unique_ptr<engine::AppWindow> Open(engine::World& world,
                                            const engine::WindowOptions& options) override {
        opened = options;
        sceneAtOpen = world.Find("Game") != nullptr;
        return std::make_unique<Window>(world, *this);
    }

    std::optional<engine::WindowOptions> opened;
    std::optional<engine::WindowRunOptions> runOptions;
    bool sceneAtOpen = true;
    bool sceneWhileRunning = false;
};

TEST(Program, AWindowedRunUsesTheBackendItIsGivenAndNoneMeansHeadlessOnly) {
    TempFolder folder;
    GameCommandLine line =
        ParseGameCommandLine({"--size", "300x600", "--quit-after", "9", "--data-dir", folder.Path().string(),
                              "--assets", std::string(LUMBRA_SOURCE_DIR) + "/assets"});
    ASSERT_TRUE(line.error.empty()) << line.error;
    const GameLaunch launch = ResolveGameLaunch(line);

    try {
        RunGame(line, launch, nullptr);
        ADD_FAILURE() << "a windowed run without a backend must refuse";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("--headless"), std::string::npos) << error.what();
    }

    GameData::ResetInstance();
    RecordingWindows windows;
    EXPECT_EQ(RunGame(line, launch, &windows), 7) << "the window's exit code is the program's";
    ASSERT_TRUE(windows.opened);
    EXPECT_EQ(windows.opened->title, "Lumbra");
    EXPECT_EQ(windows.opened->width, 300);
    EXPECT_EQ(windows.opened->height, 600);
    EXPECT_FALSE(windows.sceneAtOpen) << "the window opens before the scene loads";
    EXPECT_TRUE(windows.sceneWhileRunning);
    ASSERT_TRUE(windows.runOptions);
    EXPECT_DOUBLE_EQ(windows.runOptions->quitAfter, 9);
    GameData::ResetInstance();
}

}  // namespace
}  // namespace lumbra
