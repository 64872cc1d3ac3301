/*
 * Feeds the game control data that it must refuse, one unusable payload per pass. A pass writes a
 * configuration to disk, lets a loopback service serve it, takes the control data out of a client
 * session and hands it to the table loader together with the shipped text. The captured log and
 * the resulting player state then show which tables won. The passes share singletons and a store,
 * so each has to begin by resetting them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "game/config/FileManager.h"
#include "service/support/ServiceRun.h"
#include "support/PlayerFixture.h"

namespace lumbra {
namespace {

std::string ShippedConfig() {
    std::ifstream file(std::string(LUMBRA_SOURCE_DIR) + "/assets/Config/Trovana.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ServiceTables : public testing::PlayerFixture {};

// The reference service on loopback serves a configuration whose control data the game cannot
// use. The session takes it as the service's word (it knows nothing of tables); the game refuses
// it, says why, and starts on the shipped tables.
TEST_F(ServiceTables, ControlDataTheServiceSendsThatCannotBeUsedFallsBackToTheShippedTables) {
    const std::string shipped = ShippedConfig();
    // ControlData is a JSON document stored as a string inside the outer JSON, hence the two
    // parses.
    const nlohmann::json shippedTables =
        nlohmann::json::parse(nlohmann::json::parse(shipped).at("ControlData").get<std::string>());
    // Replaces one table and leaves the others as shipped, so the expected reason can only come
    // from the replaced one.
    auto withTable = [&](const char* table, const char* text) {
        nlohmann::json tables = shippedTables;
        tables[table] = text;
        return tables.dump();
    };
    struct Case {
        const char* name;
        std::string controlData;
        const char* why;
    };
    // 4294967296 is 2^32, one more than an unsigned 32-bit integer holds, so it fits neither a
    // signed nor an unsigned one.
    const Case cases[] = {
        {"not JSON", "<html>", "not valid JSON"},
        {"a value past 32 bits", withTable("box", "key\r\ncount,1200,15,4294967296\r\n"),
         "does not fit in 32 bits"},
        {"all tables empty", R"({"config":"","level":"","slot":"","cannon":"","box":"","wheel":""})",
         "is not playable"},
        {"negative start spins", withTable("config", "key,value\r\nstartSlot,-20\r\n"),
         "-20 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass leaves a loaded state with 20 spins behind. Without a fresh instance
        // and an empty store, the last checks of this pass could succeed on that old state.
        GameData::ResetInstance();
        GameRewardManager::Instance() = GameRewardManager{};
        Store.DeleteAll();
        Bind();

        QuorexCloud::DeviceFolder device;
        nlohmann::json served = nlohmann::json::parse(shipped);
        served["ControlData"] = c.controlData;
        served["ControlDataVersion"] = 99;
        served["AppId"] = std::stoull(QuorexCloud::TestCredentials::AppId);
        const auto configPath = device.Path() / "served_config.json";
        engine::WriteFileAtomic(configPath, served.dump());
        lumbra::server::ServiceSettings settings;
        settings.appId = QuorexCloud::TestCredentials::AppId;
        settings.appKey = QuorexCloud::TestCredentials::AppKey;
        settings.signingPrefix = QuorexCloud::TestCredentials::SigningPrefix;
        settings.configPath = configPath.string();
        lumbra::server::ReferenceService service(settings);
        service.Start();

        std::string controlData;
        {
            QuorexCloud::ServiceRun run(device, service.BaseUrl(), "device-A");
            run.StartInit(shipped);
            ASSERT_TRUE(run.WaitForSuccess());
            controlData = run.Session().ControlData();
        }
        EXPECT_EQ(controlData, c.controlData) << "the session hands out what the service sent";

        // Capturing starts after the session has ended, so the messages checked below come from
        // applying the tables.
        engine::ScopedLogCapture log;
        // True means that the game can start, not that the service's tables were accepted.
        EXPECT_TRUE(FileManager::Instance().InitQuorexConfig(controlData, shipped, Store));
        EXPECT_TRUE(log.Contains("The service's tables were not applied"));
        EXPECT_TRUE(log.Contains(c.why));
        EXPECT_TRUE(log.Contains("Starting on the shipped tables"));
        EXPECT_TRUE(Data().IsGameDataInitSuccess);
        EXPECT_EQ(Data().SpinTimes.Value, 20);
    }
}

}  // namespace
}  // namespace lumbra
