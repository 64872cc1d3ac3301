/*
 * Tests over HTTP how the service ties outside identities to its own accounts. Binding a device
 * creates an account or finds the existing one, and later requests name that account by its id.
 * Restarts within a test keep the database, so they separate what is stored from what is merely
 * held in memory. A request that is well formed but cannot be met answers 200 with IsSuccessful
 * false, while a malformed one answers 400.
 */
#include "server/ServiceFixture.h"

#include <fstream>
#include <sstream>

namespace lumbra::server::test {
namespace {

class AccountsTest : public ServiceTest {
  protected:
    void SetUp() override { StartService(); }

    // Both values go into the query unescaped. That works because account ids are digits and the
    // types used here are plain words.
    Reply IsBound(const std::string& accountId, const std::string& type) {
        return Get("/thirdPartyUser/isBound?accountId=" + accountId + "&thirdParty=" + type);
    }
};

TEST_F(AccountsTest, EachDeviceGetsOneStableAccountThatSurvivesARestart) {
    const std::string first = BindDevice("device-a");
    // Checked first because two failed binds would both give an empty id and would then compare as
    // equal.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(BindDevice("device-a"), first);
    const std::string second = BindDevice("device-b");
    EXPECT_NE(second, first);
    // Decimal digits only: the id goes into query strings unchanged.
    EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos) << first;

    RestartService();
    EXPECT_EQ(BindDevice("device-a"), first);
    EXPECT_EQ(BindDevice("device-b"), second);
}

// The id is passed only on the first bind of the new device. The second bind leaves it out and
// must still find the account, which proves that the link was stored.
TEST_F(AccountsTest, ANewDeviceBoundWithAnAccountIdJoinsThatAccount) {
    const std::string account = BindDevice("old-device");
    EXPECT_EQ(BindDevice("new-device", account), account);
    EXPECT_EQ(BindDevice("new-device"), account);

    // Sent as a plain request because the refusal itself is of interest: an unknown account must
    // be reported and not created on the fly.
    const Reply unknown =
        Post("/thirdPartyUser/bind", {{"AccountId", "999"}, {"Type", "Device"}, {"UserId", "x"}});
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.json["IsSuccessful"], false);
    EXPECT_NE(unknown.json["Message"].get<std::string>().find("unknown account"), std::string::npos);
}

TEST_F(AccountsTest, IsBoundAnswersForTheIdentitiesBoundToTheAccount) {
    const std::string account = BindDevice("device-a");
    Reply before = IsBound(account, "Facebook");
    ASSERT_EQ(before.status, 200) << before.body;
    EXPECT_EQ(before.json["IsSuccessful"], true);
    EXPECT_EQ(before.json["Data"]["IsBound"], false);

    // Fills every field a login can carry, including empty strings and nulls, which must be
    // accepted. The token is a distinctive text, so that it can be searched for in the database
    // files at the end.
    const Reply bind = Post("/thirdPartyUser/bind", {{"AccountId", account},
                                                     {"Type", "Facebook"},
                                                     {"AppId", "fb-app"},
                                                     {"UserId", "fb-123"},
                                                     {"UserId2", ""},
                                                     {"Token", "login-token-do-not-keep"},
                                                     {"RefreshToken", ""},
                                                     {"BoundDevice", "Android"},
                                                     {"DeviceId", "device-a"},
                                                     {"UserName", "Ana"},
                                                     {"UserHeader", "https://example.com/ana.png"},
                                                     {"UserEmail", nullptr},
                                                     {"OriginalMessage", nullptr}});
    ASSERT_EQ(bind.json["IsSuccessful"], true) << bind.body;
    EXPECT_EQ(bind.json["Data"]["AccountId"], account);

    const Reply after = IsBound(account, "Facebook");
    EXPECT_EQ(after.json["Data"]["IsBound"], true);
    EXPECT_EQ(after.json["Data"]["Name"], "Ana");
    EXPECT_EQ(after.json["Data"]["HeadImageUrl"], "https://example.com/ana.png");
    // The exact list of members is compared, so the answer cannot also give away the bound user
    // id, a token or an e-mail address.
    std::vector<std::string> members;
    for (const auto& [name, value] : after.json["Data"].items()) {
        members.push_back(name);
    }
    EXPECT_EQ(members, (std::vector<std::string>{"IsBound", "Name", "HeadImageUrl"}));

    // The binding belongs to one account: a second account sees no Facebook identity. An unknown
    // account is an unsuccessful answer, and a request without the type is malformed.
    EXPECT_EQ(IsBound(BindDevice("device-b"), "Facebook").json["Data"]["IsBound"], false);
    EXPECT_EQ(IsBound("12345", "Facebook").json["IsSuccessful"], false);
    EXPECT_EQ(Get("/thirdPartyUser/isBound?accountId=" + account).status, 400);

    // Login tokens are secrets the service has no use for; they must not sit in its database.
    service.reset();
    // With the service gone, its files are read as raw bytes. The "-wal" file is SQLite's
    // write-ahead log, where recent writes can sit before they reach the main file; if it was
    // removed on closing, it reads as empty.
    for (const char* file : {"service.db", "service.db-wal"}) {
        std::ifstream stream(folder.File(file), std::ios::binary);
        std::stringstream content;
        content << stream.rdbuf();
        EXPECT_EQ(content.str().find("login-token-do-not-keep"), std::string::npos) << file;
    }
}

TEST_F(AccountsTest, MalformedBindRequestsAreRefusedWith400) {
    // The last row matters although tokens are not kept: a field that is going to be ignored is
    // still checked for its type.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not JSON", "{\"Type\":"},
        {"not an object", "[]"},
        {"no type", R"({"UserId":"d"})"},
        {"empty user id", R"({"Type":"Device","UserId":""})"},
        {"number for a string", R"({"Type":"Device","UserId":"d","DeviceId":5})"},
        {"token not a string", R"({"Type":"Device","UserId":"d","Token":{}})"},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        // The body is passed as raw text, since some of the cases are not JSON at all.
        const Reply reply = Send(Input("POST", "/thirdPartyUser/bind", body));
        EXPECT_EQ(reply.status, 400) << reply.body;
        EXPECT_EQ(reply.json["IsSuccessful"], false);
    }
    const Reply wrongMethod = Get("/thirdPartyUser/bind");
    EXPECT_EQ(wrongMethod.status, 405);
    EXPECT_EQ(wrongMethod.json["Message"], "method GET not allowed on thirdPartyUser/bind")
        << wrongMethod.body;
}

}  // namespace
}  // namespace lumbra::server::test

namespace lumbra::server::test {
namespace {

// Starts no service in SetUp, because the test below chooses the settings for each start.
class OrganicAccountsTest : public ServiceTest {};

// The attribution verdict is fixed when an account is made: a later change of the setting applies
// to new players only.
TEST_F(OrganicAccountsTest, NewPlayersAreNotOrganicUnlessTheServiceSaysSoAndKeepTheirVerdict) {
    StartService();
    // Binding a known device again creates nothing new, so the same call serves both to make a
    // player and to ask for the verdict on an existing one.
    const auto organic = [this](const std::string& device) {
        const Reply reply = Post("/thirdPartyUser/bind", {{"Type", "Device"}, {"UserId", device}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json["Data"]["IsOrganic"];
    };
    EXPECT_EQ(organic("early"), false) << "by default every feature is there to play";

    // Copied from the running service so that the next start uses the same database; only the one
    // setting differs.
    ServiceSettings settings = lastSettings;
    settings.newPlayersOrganic = true;
    StartService(settings);
    EXPECT_EQ(organic("late"), true);
    // The setting is on at this point, so false can only come from what was stored with the
    // account.
    EXPECT_EQ(organic("early"), false);
    RestartService();
    EXPECT_EQ(organic("late"), true);
}

}  // namespace
}  // namespace lumbra::server::test
