#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Files.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StorageError.h"
#include "engine/storage/TempFolder.h"
#include "engine/window/WindowBackend.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/core/tool/PersistHelper.h"
#include "game/boot/GameCommandLine.h"
#include "game/boot/GameProgram.h"
#include "game/boot/PlayerStoreFile.h"
#include "game/boot/SettingsFile.h"
#include "game/data/GameData.h"

namespace lumbra {
namespace {

using engine::testing::TempFolder;

TEST(Program, FlagsAreCheckedBeforeAnythingRuns) {
    const GameCommandLine good = ParseGameCommandLine({"--headless", "--data-dir", "/tmp/x", "--seed", "42",
                                                       "--quit-after", "30", "--service-url", "https://h/"});
    EXPECT_TRUE(good.error.empty()) << good.error;
    EXPECT_TRUE(good.headless);
    EXPECT_EQ(good.seed, 42u);
    EXPECT_EQ(good.dataDir, "/tmp/x");
    EXPECT_DOUBLE_EQ(good.window.run.quitAfter, 30);
    EXPECT_EQ(good.serviceUrl, "https://h/");
    const GameCommandLine replay = ParseGameCommandLine({"--replay", "a.rec", "--window", "--speed", "0.25"});
    EXPECT_TRUE(replay.error.empty()) << replay.error;
    EXPECT_TRUE(replay.replayWindow);
    EXPECT_DOUBLE_EQ(replay.replaySpeed, 0.25);
    EXPECT_DOUBLE_EQ(ParseGameCommandLine({"--replay", "a.rec", "--window"}).replaySpeed, 1);
    EXPECT_FALSE(ParseGameCommandLine({"--replay", "a.rec"}).replayWindow) << "headless unless asked";
    EXPECT_EQ(ParseGameCommandLine({"--headless", "--start-at", "2026-06-01T12:00:00Z"}).startAtMs,
              1780315200000);
    EXPECT_EQ(ParseGameCommandLine({"--headless", "--start-at", "2028-02-29T23:59:59Z"}).startAtMs,
              1835481599000);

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
        {{"--ready-fd", "x"}, "--ready-fd: not a file descriptor: \"x\""},
        {{"--ready-fd", "-1"}, "--ready-fd: not a file descriptor"},
        {{"--ready-fd", "999999"}, "--ready-fd: descriptor 999999 is not open"},
        {{"--start-at", "2026-06-01T12:00:00Z"}, "--start-at only applies with --headless"},
        {{"--headless", "--realtime", "--start-at", "2026-06-01T12:00:00Z"}, "--start-at only applies"},
        {{"--headless", "--start-at", "2026-02-30T12:00:00Z"}, "--start-at needs a UTC time"},
        {{"--headless", "--start-at", "2026-06-01T24:00:00Z"}, "--start-at needs a UTC time"},
        {{"--headless", "--start-at", "2026-06-01 12:00:00"}, "--start-at needs a UTC time"},
        {{"--headless", "--start-at", "2026-06-01T12:00:00Zjunk"}, "--start-at needs a UTC time"},
        {{"--console", "--service-url", "https://h/"},
         "--console is served by the in-process reference service"},
        {{"--console", "--replay", "a.rec"}, "--console is served by the in-process reference service"},
        {{"--window"}, "--window shows a replay: give it --replay FILE"},
        {{"--replay", "a.rec", "--window", "--headless"}, "--window and --headless cannot be used together"},
        {{"--replay", "a.rec", "--speed", "2"}, "--speed sets the pace of a replay in a window"},
        {{"--replay", "a.rec", "--window", "--speed"}, "--speed needs a value"},
        {{"--replay", "a.rec", "--window", "--screenshot", "a.png"}, "--screenshot is not taken in a replay"},
    };
    for (const char* speed : {"0", "-1", "fast", "4x", "", "nan", "inf", "1e400"}) {
        const GameCommandLine line =
            ParseGameCommandLine({"--replay", "a.rec", "--window", "--speed", speed});
        EXPECT_EQ(line.error,
                  "--speed needs a number above 0 (1 the recorded pace, 4 four times as fast), not \"" +
                      std::string(speed) + "\"");
    }
    for (const Case& c : bad) {
        const GameCommandLine line = ParseGameCommandLine(c.args);
        EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(Program, ServiceAddressesAreHttpOrHttpsWithAHostAndEndInASlash) {
    const struct {
        const char* given;
        const char* url;  // null: refused
        const char* reason;
    } cases[] = {
        {"http://127.0.0.1:37275", "http://127.0.0.1:37275/", nullptr},
        {"http://127.0.0.1:37275/", "http://127.0.0.1:37275/", nullptr},
        {"HTTP://LocalHost:8080/api", "http://LocalHost:8080/api/", nullptr},
        {"https://service.example", "https://service.example/", nullptr},
        {"https://[2001:db8::1]:443/v1/", "https://[2001:db8::1]:443/v1/", nullptr},
        {"ftp://x", nullptr, "is not an http or https address"},
        {"notaurl", nullptr, "is not a service address"},
        {"", nullptr, "is not a service address"},
        {"http://", nullptr, "has no host"},
        {"http://:8080/", nullptr, "has no host"},
        {"http://127.0.0.1:0/", nullptr, "port"},
        {"http://127.0.0.1:99999/", nullptr, "port"},
        {"http://127.0.0.1:80x/", nullptr, "port"},
        {"http://user:secret@127.0.0.1/", nullptr, "user name or password"},
        {"http://127.0.0.1/?appId=1", nullptr, "query"},
        {"http://127.0.0.1/ x", nullptr, "blanks"},
        {"http://10.0.0.1/", nullptr, "plain http is allowed only to this machine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const GameCommandLine line = ParseGameCommandLine({"--service-url", c.given});
        if (c.url != nullptr) {
            EXPECT_EQ(line.error, "");
            EXPECT_EQ(line.serviceUrl, c.url);
            continue;
        }
        EXPECT_FALSE(line.serviceUrl.has_value());
        EXPECT_TRUE(line.error.starts_with("--service-url: \"" + std::string(c.given) + "\" ")) << line.error;
        EXPECT_NE(line.error.find(c.reason), std::string::npos) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(Program, AServiceAddressInTheSettingsIsCheckedAndTheErrorNamesWhereItCameFrom) {
    TempFolder folder;
    (void)LoadGameSettings(folder.Path(), {});
    const auto file = folder / "settings.json";
    nlohmann::json stored = nlohmann::json::parse(engine::ReadFile(file));
    stored["serviceUrl"] = "http://127.0.0.1:4000";
    engine::WriteFileAtomic(file, stored.dump());
    EXPECT_EQ(LoadGameSettings(folder.Path(), {}).serviceUrl, "http://127.0.0.1:4000/")
        << "the slash is added";

    stored["serviceUrl"] = "ftp://x";
    engine::WriteFileAtomic(file, stored.dump());
    const std::string text = engine::ReadFile(file);
    try {
        LoadGameSettings(folder.Path(), {});
        ADD_FAILURE() << "ftp://x was accepted";
    } catch (const SettingsFileError& error) {
        EXPECT_NE(std::string(error.what())
                      .find("settings file " + file.string() + ": \"serviceUrl\": \"ftp://x\""),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(engine::ReadFile(file), text) << "the file is left for its owner";

    stored["serviceUrl"] = "";
    engine::WriteFileAtomic(file, stored.dump());
    try {
        LoadGameSettings(folder.Path(), [](const char* name) -> const char* {
            return std::string(name) == "LUMBRA_SANDBOX_URL" ? "notaurl" : nullptr;
        });
        ADD_FAILURE() << "notaurl was accepted";
    } catch (const SettingsFileError& error) {
        EXPECT_NE(std::string(error.what()).find("environment variable LUMBRA_SANDBOX_URL: \"sandboxUrl\""),
                  std::string::npos)
            << error.what();
    }
}

// The program itself: a bad address ends it at once with exit code 2 and one clear line.
TEST(Program, TheProgramRefusesABadServiceAddressWithExitCode2) {
    TempFolder folder;
    const std::string program = std::string(LUMBRA_BINARY_DIR) + "/src/app/lumbra";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    const auto run = [&](const std::string& flags) {
        const std::string err = (folder / "stderr.txt").string();
        const int status = std::system((program + " --headless --quit-after 0 --data-dir " +
                                        folder.Path().string() + " " + flags + " 2>" + err + " >/dev/null")
                                           .c_str());
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, engine::ReadFile(err));
    };

    const auto [flagCode, flagError] = run("--service-url ftp://x");
    EXPECT_EQ(flagCode, 2);
    EXPECT_TRUE(flagError.starts_with("lumbra: --service-url: \"ftp://x\" is not an http or https address"))
        << flagError;

    (void)LoadGameSettings(folder.Path(), {});
    nlohmann::json stored = nlohmann::json::parse(engine::ReadFile(folder / "settings.json"));
    stored["serviceUrl"] = "notaurl";
    engine::WriteFileAtomic(folder / "settings.json", stored.dump());
    const auto [settingCode, settingError] = run("");
    EXPECT_EQ(settingCode, 2);
    EXPECT_NE(settingError.find("\"serviceUrl\": \"notaurl\" is not a service address"), std::string::npos)
        << settingError;
}

TEST(Program, TheConsoleIsServedByTheInProcessServiceOnRequestWithAPrivateToken) {
    TempFolder folder;
    const std::string program = std::string(LUMBRA_BINARY_DIR) + "/src/app/lumbra";
    const std::string err = (folder / "stderr.txt").string();
    const int status = std::system((program + " --headless --quit-after 0 --console --data-dir " +
                                    folder.Path().string() + " 2>" + err + " >/dev/null")
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string said = engine::ReadFile(err);
    EXPECT_NE(said.find("lumbra: console at http://127.0.0.1:"), std::string::npos) << said;
    const std::filesystem::path token = folder / "console-token";
    ASSERT_TRUE(std::filesystem::exists(token)) << said;
    EXPECT_EQ(std::filesystem::status(token).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(said.find(engine::ReadFile(token)), std::string::npos) << "the token is never printed";
}

TEST(Program, TheSettingsFileIsCreatedOnceWithPrivateSecrets) {
    TempFolder folder;
    const GameSettings first = LoadGameSettings(folder.Path(), {});
    EXPECT_EQ(first.appId.size(), 19u);
    EXPECT_EQ(first.appKey.size(), 32u);
    EXPECT_EQ(first.attributionKey.size(), 22u);
    EXPECT_EQ(first.saverKey.size(), 9u);
    EXPECT_EQ(std::count(first.saverKey.begin(), first.saverKey.end(), '_'), 1) << "an underscore";
    EXPECT_EQ(std::count_if(first.saverKey.begin(), first.saverKey.end(),
                            [](char c) { return c >= '0' && c <= '9'; }),
              1)
        << "a digit";
    EXPECT_EQ(std::count_if(first.saverKey.begin(), first.saverKey.end(),
                            [](char c) { return c >= 'a' && c <= 'z'; }),
              7)
        << "and lower-case letters";
    EXPECT_TRUE(first.serviceUrl.empty()) << "no address: the in-process reference service";
    const auto file = folder / "settings.json";
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const GameSettings second = LoadGameSettings(folder.Path(), [](const char* name) -> const char* {
        return std::string(name) == "LUMBRA_SERVICE_URL" ? "https://10.0.0.1/" : nullptr;
    });
    EXPECT_EQ(second.appKey, first.appKey) << "secrets are made once";
    EXPECT_EQ(second.saverKey, first.saverKey) << "saved records depend on it";
    EXPECT_EQ(second.serviceUrl, "https://10.0.0.1/");
    EXPECT_TRUE(LoadGameSettings(folder.Path(), {}).serviceUrl.empty()) << "overrides are not stored";

    engine::WriteFileAtomic(file, R"({"appId": 7})");
    EXPECT_THROW(LoadGameSettings(folder.Path(), {}), SettingsFileError);
    EXPECT_EQ(*engine::ReadFileIfExists(file), R"({"appId": 7})") << "a bad file is left for its owner";
}

TEST(Program, AnIncompleteSettingsFileIsRefilledLoudlyButItsSecretsAreNeverMadeUpAgain) {
    TempFolder folder;
    const auto file = folder / "settings.json";
    const GameSettings first = LoadGameSettings(folder.Path(), {});
    nlohmann::json stored = nlohmann::json::parse(*engine::ReadFileIfExists(file));

    // A file from a build that had fewer settings: the missing ones are filled, and said so.
    stored.erase("deepLinkUrl");
    stored.erase("sandboxUrl");
    engine::WriteFileAtomic(file, stored.dump());
    {
        engine::ScopedLogCapture log;
        const GameSettings refilled = LoadGameSettings(folder.Path(), {});
        EXPECT_EQ(refilled.appKey, first.appKey);
        EXPECT_EQ(refilled.deepLinkUrl, "lumbra://login");
        EXPECT_TRUE(log.Contains(file.string() + " lacked \"sandboxUrl\", \"deepLinkUrl\""));
        EXPECT_TRUE(nlohmann::json::parse(*engine::ReadFileIfExists(file)).contains("deepLinkUrl"))
            << "stored";
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_FALSE(log.Contains(first.appKey)) << "no secret in the log";
    }

    // A file emptied, or without the secrets the service knows: refused and left for its owner.
    for (const char* text : {"{}", R"({"appId":"1","signingPrefix":"ABCDEF","saverKey":"0f"})"}) {
        SCOPED_TRACE(text);
        engine::WriteFileAtomic(file, text);
        try {
            LoadGameSettings(folder.Path(), {});
            ADD_FAILURE() << "new secrets were made for a file that had some";
        } catch (const SettingsFileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find("\"appKey\""), std::string::npos) << message;
        }
        EXPECT_EQ(*engine::ReadFileIfExists(file), text);
    }

    // The environment may supply a lost secret; it is used and still not stored.
    const auto environment = [](const char* name) -> const char* {
        return std::string(name) == "LUMBRA_APP_KEY" ? "00112233445566778899aabbccddeeff" : nullptr;
    };
    engine::WriteFileAtomic(file, R"({"signingPrefix":"ABCDEF","saverKey":"0f"})");
    const GameSettings supplied = LoadGameSettings(folder.Path(), environment);
    EXPECT_EQ(supplied.appKey, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(supplied.signingPrefix, "ABCDEF");
    EXPECT_FALSE(nlohmann::json::parse(*engine::ReadFileIfExists(file)).contains("appKey"));
}

TEST(Program, ADamagedPlayerStoreIsKeptAsideAndTheGameStartsOnAFreshOne) {
    TempFolder folder;
    const auto file = folder / "playerprefs.db";
    const auto truncate = [&] {
        {
            engine::KeyValueStore store(file);
            for (int i = 0; i < 400; ++i) {
                store.SetString("record" + std::to_string(i), std::string(100, 'x'));
            }
            store.Save();
        }
        std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    };
    const auto garbage = [&] { engine::WriteFileAtomic(file, std::string(8192, '\x5a')); };
    int copy = 0;
    for (const auto& damage : {std::function<void()>(truncate), std::function<void()>(garbage)}) {
        std::filesystem::remove(file);
        damage();
        const std::string before = *engine::ReadFileIfExists(file);
        const auto aside = folder / (copy == 0 ? "playerprefs.db.damaged" : "playerprefs.db.damaged.2");
        ++copy;
        SCOPED_TRACE(aside.string());
        engine::ScopedLogCapture log;
        const auto store = OpenPlayerStore(file);
        store->SetInt("3002", 5);
        EXPECT_EQ(store->GetInt("3002"), 5) << "a working store";
        EXPECT_EQ(*engine::ReadFileIfExists(aside), before) << "the damaged file is kept as it was";
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(log.Contains("kept as '" + aside.string() + "'"));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "playerprefs.db.damaged")) << "an earlier copy stays";

    // A store in use by another instance is not damage: it is refused and left where it is.
    const auto first = OpenPlayerStore(folder / "busy.db");
    first->SetInt("3002", 7);
    EXPECT_THROW(OpenPlayerStore(folder / "busy.db"), engine::StorageError);
    EXPECT_FALSE(std::filesystem::exists(folder / "busy.db.damaged"));
    EXPECT_EQ(first->GetInt("3002"), 7);
}

TEST(Program, AHeadlessRunStartsTheFrameworkAndQuitsAfterItsGameTime) {
    TempFolder folder;
    GameCommandLine line = ParseGameCommandLine({"--headless", "--quit-after", "25", "--seed", "5"});
    line.dataDir = folder.Path().string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    double lastTime = 0;
    bool agent = false;
    std::optional<std::filesystem::path> frameworkFolder;
    std::string frameworkKey;
    GameData::ResetInstance();
    EXPECT_EQ(RunGame(line,
                      [&](engine::World& world) {
                          lastTime = world.GetClock().Time();
                          agent = agent || world.Find("[Nuvrel]") != nullptr;
                          if (!frameworkFolder) {
                              frameworkFolder = Vrel::DeviceStorage::Of().DataDir();
                              frameworkKey = Vrel::DeviceStorage::Of().SaverKey();
                              Vrel::PersistHelper::SetInt("frameworkProbe", 7);
                          }
                      }),
              0);
    EXPECT_NEAR(lastTime, 25, 0.05);
    EXPECT_TRUE(agent) << "the framework's agent object carries its hooks";
    // The framework works on the game's folder, player store and saver key, and lets the store go.
    EXPECT_EQ(frameworkFolder, folder.Path());
    EXPECT_EQ(frameworkKey, LoadGameSettings(folder.Path(), {}).saverKey);
    EXPECT_FALSE(Vrel::DeviceStorage::Of().HasDataDir());
    EXPECT_EQ(engine::KeyValueStore(folder / "playerprefs.db").GetInt("frameworkProbe"), 7);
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
    std::unique_ptr<engine::WorldViewer> OpenViewer(engine::World&, const engine::WindowOptions&,
                                                    engine::Vec2) override {
        ADD_FAILURE() << "a game run opens no viewer";
        return nullptr;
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

TEST(Program, AHeadlessRunStartsOverADamagedPlayerStore) {
    TempFolder folder;
    engine::WriteFileAtomic(folder / "playerprefs.db", "{\"3002\": 68000}\n");
    GameCommandLine line = ParseGameCommandLine({"--headless", "--quit-after", "25", "--seed", "5"});
    line.dataDir = folder.Path().string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    GameData::ResetInstance();
    engine::ScopedLogCapture log;
    EXPECT_EQ(RunGame(line, {}), 0);
    EXPECT_TRUE(GameData::Instance().IsGameDataInitSuccess) << "the game starts";
    EXPECT_TRUE(log.Contains("playerprefs.db.damaged"));
    EXPECT_EQ(*engine::ReadFileIfExists(folder / "playerprefs.db.damaged"), "{\"3002\": 68000}\n");
    GameData::ResetInstance();
}

}  // namespace
}  // namespace lumbra
