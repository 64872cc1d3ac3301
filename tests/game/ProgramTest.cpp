#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Files.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StorageError.h"
#include "engine/storage/TempFolder.h"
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
