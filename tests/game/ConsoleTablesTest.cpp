/*
 * Checks that the service's console and the game judge tables by the same rules. One test edits a
 * cell over HTTP, then carries the accepted configuration through a client session into the game's
 * data; the other calls the check directly. The check returns a reason when it refuses the data
 * and nothing when it accepts it.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/config/ControlDataCheck.h"
#include "game/config/FileManager.h"
#include "server/ReferenceService.h"
#include "server/ServiceStore.h"
#include "service/support/ServiceRun.h"
#include "support/PlayerFixture.h"

namespace lumbra {
namespace {

constexpr const char* kConsoleToken = "console-test-token";

std::string ShippedServiceConfig() {
    std::ifstream file(std::string(LUMBRA_SOURCE_DIR) + "/assets/Config/Trovana.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ConsoleTables : public testing::PlayerFixture {};

// The designer's edit goes through the game's own table check on the service: a value the game
// would refuse is refused there, naming the cell, and stores nothing; a good one is the control
// data the game starts on next time.
TEST_F(ConsoleTables, AnEditIsCheckedAsTheGameChecksAndTheNextGameStartTakesIt) {
    const std::string shipped = ShippedServiceConfig();
    nlohmann::json served = nlohmann::json::parse(shipped);
    // The configuration must carry the id the service runs under. The credential is text while the
    // field is a number, hence the conversion.
    served["AppId"] = std::stoull(QuorexCloud::TestCredentials::AppId);
    lumbra::server::ServiceSettings settings;
    settings.appId = QuorexCloud::TestCredentials::AppId;
    settings.appKey = QuorexCloud::TestCredentials::AppKey;
    settings.signingPrefix = QuorexCloud::TestCredentials::SigningPrefix;
    settings.configJson = served.dump();
    lumbra::server::ReferenceService service(settings);
    lumbra::server::ConsoleSetup setup;
    setup.token = kConsoleToken;
    // The game's own check is handed to the service here, so the console refuses exactly what this
    // function refuses.
    setup.tablesRefusal = [](const std::string& data) { return ControlDataRefusal(data); };
    service.EnableConsole(std::move(setup));
    service.Start();

    httplib::Client client("127.0.0.1", service.Port());
    client.set_read_timeout(20, 0);
    const httplib::Headers token{{"X-Console-Token", kConsoleToken}};
    const auto edit = [&](const char* value) {
        // Rows and columns count from 1 with the header as row 1, so row 2, column 2 is the value
        // beside "startSlot".
        const nlohmann::json body = {{"table", "config"}, {"row", 2}, {"column", 2}, {"value", value}};
        return client.Post("/console/api/tables/cell", token, body.dump(), "application/json");
    };
    // Taken before the first edit, so a refused edit that stored anything would show as a
    // difference.
    const std::string before = *service.Store().Configuration(settings.appId);

    // A negative count, text that is not a number, and a number past 32 bits.
    for (const char* bad : {"-20", "twenty", "99999999999"}) {
        SCOPED_TRACE(bad);
        const auto refused = edit(bad);
        // False when no reply came at all, which has to be ruled out before the status is read.
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 422) << refused->body;
        const std::string error = nlohmann::json::parse(refused->body)["error"].get<std::string>();
        // Only the start is compared, as the reason after the cell's position differs with the
        // value.
        EXPECT_TRUE(error.starts_with("table \"config\", row 2 (key \"startSlot\"), column 2 (\"value\")"))
            << error;
        EXPECT_EQ(*service.Store().Configuration(settings.appId), before);
    }

    const auto saved = edit("35");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->status, 200) << saved->body;

    QuorexCloud::DeviceFolder device;
    // Declared outside the block so the tables outlive the client session, which ends before the
    // game reads them.
    std::string controlData;
    {
        QuorexCloud::ServiceRun run(device, service.BaseUrl(), "device-A");
        run.StartInit(shipped);
        ASSERT_TRUE(run.WaitForSuccess());
        controlData = run.Session().ControlData();
    }
    // The shipped configuration is passed too, so 35 spins rather than the shipped 20 shows that
    // the served tables were the ones applied.
    EXPECT_TRUE(FileManager::Instance().InitQuorexConfig(controlData, shipped, Store));
    EXPECT_TRUE(Data().IsGameDataInitSuccess);
    EXPECT_EQ(Data().SpinTimes.Value, 35) << "a new player starts with the edited spins";
}

TEST(ControlDataCheck, TheShippedTablesPassAndAFaultIsNamedAsTheGameNamesIt) {
    const std::string shipped =
        nlohmann::json::parse(ShippedServiceConfig())["ControlData"].get<std::string>();
    EXPECT_EQ(ControlDataRefusal(shipped), std::nullopt);

    nlohmann::json tables = nlohmann::json::parse(shipped);
    // Well-formed text with a "count" row but no weight rows, so the refusal is about content
    // rather than syntax.
    tables["slot"] = "key,coin1\r\ncount,500\r\n";
    const auto unplayable = ControlDataRefusal(tables.dump());
    ASSERT_TRUE(unplayable);
    EXPECT_NE(unplayable->find("slot"), std::string::npos) << *unplayable;
    // Valid JSON, but an array where an object of tables is needed.
    EXPECT_TRUE(ControlDataRefusal("[]"));
}

}  // namespace
}  // namespace lumbra
