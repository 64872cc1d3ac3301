/*
 * Checks what the service serves as its configuration and how it adds groups for each account. The
 * file is expected back unchanged and in its own order, unless a request names an account, whose
 * drawn groups are then added to the configuration's own. Draws are compared across a restart to
 * show that they are stored. The last test loads broken files and expects errors that name both
 * the file and the fault.
 */
#include "server/CoreConfigDocument.h"
#include "server/ServiceFixture.h"

#include <fstream>

namespace lumbra::server::test {
namespace {

class ConfigTest : public ServiceTest {
  protected:
    void SetUp() override { StartService(); }

    // The extra text is appended as it stands, so it must begin with "&" and already be
    // percent-encoded.
    Reply Config(const std::string& extra = "") {
        return Get("/application/config?appId=" + std::string(kAppId) + extra);
    }
};

// The ordered JSON type keeps members as they stand in the file; the plain one would sort them by
// name.
nlohmann::ordered_json ReadJsonFile(const std::string& path) {
    std::ifstream file(path);
    return nlohmann::ordered_json::parse(file);
}

TEST_F(ConfigTest, ServesTheConfigurationFileInDeclarationOrder) {
    const Reply reply = Config();
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["Data"], ReadJsonFile(TestConfigPath()));
    // The names are also compared with a written list, so that a reordering of the file itself
    // does not go unnoticed.
    std::vector<std::string> members;
    for (const auto& [name, value] : reply.json["Data"].items()) {
        members.push_back(name);
    }
    EXPECT_EQ(members,
              (std::vector<std::string>{"Id", "AppId", "EventCounters", "AbGroupEvents", "AssetChangedEvents",
                                        "QuorexEvents", "ControlData", "ControlDataVersion",
                                        "AssetEventParameterName", "AbGroups", "AbGroupConfigurations",
                                        "AbGroupControlDatas", "InvitationCode", "AssetStatisticalPeriods"}));
}

TEST_F(ConfigTest, RequestsForOtherApplicationsOrWithBadGroupsAreRefused) {
    // A missing application id is a malformed request, while a well-formed id of another
    // application is an unsuccessful answer with status 200.
    EXPECT_EQ(Get("/application/config").status, 400);
    const Reply other = Get("/application/config?appId=42");
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.json["IsSuccessful"], false);
    // Decodes to "{not", which is not JSON. The next line decodes to [{"Name":"A"}], which is
    // accepted even though the group has no value.
    EXPECT_EQ(Config("&abGroups=%7Bnot").status, 400);
    EXPECT_EQ(Config("&abGroups=%5B%7B%22Name%22%3A%22A%22%7D%5D").status, 200);
}

TEST_F(ConfigTest, AnAccountsGroupsAreDrawnOnceAndKeptAcrossRestarts) {
    // Sixty equally weighted values: a fresh draw matching the stored one by chance is unlikely,
    // and the assignment time must not move either.
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    // With equal weights, a new draw for one account would repeat the old value once in 60 times,
    // and for all four accounts once in 12,960,000.
    for (int i = 0; i < 60; ++i) {
        values.push_back({{"Value", "v" + std::to_string(i)}, {"StrategyValue", "1"}});
    }
    // The three configured groups take different paths. "Wide" is drawn by weight. "Fixed" has
    // another strategy and gets its default. "NoWeight" asks for a weighted draw, but its weights
    // are zero and not a number, so nothing can be drawn and its default is used.
    nlohmann::ordered_json config = {
        {"Id", 1},
        {"AbGroupConfigurations",
         {{{"Name", "Wide"},
           {"Values", values},
           {"DefaultValue", "none"},
           {"StrategyName", "Weight"},
           {"LastModifyTime", 111}},
          {{"Name", "Fixed"},
           {"Values", values},
           {"DefaultValue", "plain"},
           {"StrategyName", "Other"},
           {"LastModifyTime", 222}},
          {{"Name", "NoWeight"},
           {"Values", {{{"Value", "a"}, {"StrategyValue", "0"}}, {{"Value", "b"}, {"StrategyValue", "x"}}}},
           {"DefaultValue", "fallback"},
           {"StrategyName", "Weight"},
           {"LastModifyTime", 333}}}},
        {"AbGroups", {{{"Name", "Global"}, {"Value", "on"}, {"AbGroupConfigTime", 1}, {"Time", 2}}}}};
    ServiceSettings settings = WithDatabase(TestSettings());
    // The path is emptied so that the text set on the next line is the configuration in use.
    settings.configPath.clear();
    settings.configJson = config.dump();
    StartService(settings);

    std::vector<std::string> accounts;
    std::vector<nlohmann::ordered_json> first;
    for (int i = 0; i < 4; ++i) {
        accounts.push_back(BindDevice("device-" + std::to_string(i)));
        const Reply reply = Config("&accountId=" + accounts.back());
        ASSERT_EQ(reply.json["IsSuccessful"], true) << reply.body;
        first.push_back(reply.json["Data"]["AbGroups"]);
    }
    const auto& groups = first.front();
    // One group from the configuration plus one for each of the three configured groups, in that
    // order. The assertion guards the indexing below.
    ASSERT_EQ(groups.size(), 4u) << groups;
    EXPECT_EQ(groups[0]["Name"], "Global");
    EXPECT_EQ(groups[1]["Name"], "Wide");
    // The time comes from the group's LastModifyTime of 111, which tells clients which version of
    // the group the value was drawn from.
    EXPECT_EQ(groups[1]["AbGroupConfigTime"], 111);
    EXPECT_EQ(groups[2]["Value"], "plain");
    EXPECT_EQ(groups[3]["Value"], "fallback");
    std::vector<std::string> members;
    for (const auto& [name, value] : groups[1].items()) {
        members.push_back(name);
    }
    EXPECT_EQ(members, (std::vector<std::string>{"Name", "Value", "AbGroupConfigTime", "Time"}));

    RestartService();
    for (size_t i = 0; i < accounts.size(); ++i) {
        // Whole lists are compared, so the assignment time of each group must also be the same as
        // before the restart.
        EXPECT_EQ(Config("&accountId=" + accounts[i]).json["Data"]["AbGroups"], first[i]);
    }
    // Without an account the configuration's own groups are served.
    EXPECT_EQ(Config().json["Data"]["AbGroups"].size(), 1u);
    EXPECT_EQ(Config("&accountId=404").json["IsSuccessful"], false);
}

TEST(ConfigFileTest, BadConfigurationsNameTheFileAndTheFault) {
    TempFolder folder;
    // Each call overwrites the same file. The stream is a temporary that closes at the end of its
    // statement, so the text is on disk before the loader opens it.
    const auto write = [&folder](const std::string& text) {
        std::ofstream(folder.File("config.json")) << text;
        return folder.File("config.json");
    };
    // The rows go from the text as a whole to single members: an unknown name, a wrong element
    // type, a number given as text, and an application id that differs from the one asked for.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{ not json", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {R"({"Idd": 1})", "unknown member \"Idd\""},
        {R"({"QuorexEvents": [1]})", "\"QuorexEvents\" must be a list of strings"},
        {R"({"ControlDataVersion": "2"})", "\"ControlDataVersion\" must be an integer"},
        {R"({"AppId": 1})", "does not match"},
    };
    for (const auto& [text, fault] : cases) {
        SCOPED_TRACE(text);
        try {
            LoadCoreConfigFile(write(text), kAppId);
            // Records the failure and lets the remaining rows run. An exception of any other type
            // is not caught and fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const ConfigError& error) {
            EXPECT_NE(std::string(error.what()).find(fault), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(folder.File("config.json")), std::string::npos)
                << error.what();
        }
    }
    ServiceSettings settings = TestSettings();
    settings.configPath = folder.File("missing.json");
    try {
        // A missing file must stop the service in its constructor, with the service's own error
        // type, and not at the first request.
        ReferenceService service(settings);
        ADD_FAILURE() << "started without its configuration";
    } catch (const ServiceError& error) {
        EXPECT_NE(std::string(error.what()).find("missing.json"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace lumbra::server::test
