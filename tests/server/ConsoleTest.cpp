/*
 * Drives the operator console of a running service over HTTP and checks what it answers, what it
 * stores and what it refuses. StartConsole builds the service from a configuration text, a token
 * and a check on edited tables; Call then sends requests with that token unless a test passes
 * other headers. Tests of refused edits compare StoredConfig from before and after, so a change
 * that the reply hides still shows. Calling StartConsole again within a test acts as a restart,
 * with saved edits carried over. The token file and the program runner are tested by direct calls,
 * without HTTP.
 */
#include "server/ServiceFixture.h"
#include "server/ServiceStore.h"
#include "server/console/ConsoleToken.h"
#include "server/console/ProgramRun.h"
#include "server/lottery/LotteryStore.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace lumbra::server::test {
namespace {

// The length of 64 matters to the refusal test, which cuts the token to 63 characters, adds a 65th
// and tries a wrong token of exactly 64.
constexpr const char* kOperatorToken = "5f2c0d3a9b8e7f6a5f2c0d3a9b8e7f6a5f2c0d3a9b8e7f6a5f2c0d3a9b8e7f6a";

// Takes the configuration from the source tree and swaps in the tests' own application id as a
// number, because StoredConfig looks the entry up under kAppId. The ordered JSON type keeps the
// members in file order when the text is written out again. If the file can't be read, the text is
// empty and parse throws, which fails the test at once.
std::string ShippedConfigForTests() {
    std::ifstream file(std::string(LUMBRA_SOURCE_DIR) + "/assets/Config/Trovana.json");
    std::stringstream text;
    text << file.rdbuf();
    nlohmann::ordered_json config = nlohmann::ordered_json::parse(text.str());
    config["AppId"] = std::stoull(kAppId);
    return config.dump();
}

// The game's check stands in as: every cell of the cannon table after the row's key is a number.
std::optional<std::string> NumbersOnly(const std::string& controlData) {
    // An empty result accepts the tables and a text is the reason for refusal. The header line is
    // read and dropped first, since its cells are names. For "change,150,200,250\r" the part
    // tested is "150,200,250\r": getline splits at the line feed and leaves the carriage return,
    // so that character has to be allowed. Commas are allowed too, which means an edit that adds a
    // cell gets past this check.
    std::istringstream rows(nlohmann::json::parse(controlData)["cannon"].get<std::string>());
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        for (const char c : row.substr(row.find(',') + 1)) {
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != ',' && c != '\r') {
                return "table \"cannon\": a cell is not a whole number";
            }
        }
    }
    return std::nullopt;
}

class ConsoleTest : public ServiceTest {
  protected:
    // Starts the console afresh on the test's database. Passing nullptr as the check gives an
    // empty function, which stands for a service that has no check to run; the default accepts
    // whole numbers.
    void StartConsole(std::function<std::optional<std::string>(const std::string&)> check = NumbersOnly,
                      const std::string& configJson = ShippedConfigForTests()) {
        // The running service is destroyed before its successor is built, so two services never
        // have the test's database open at the same time.
        service.reset();
        ServiceSettings settings = WithDatabase(TestSettings());
        // The configuration is handed over as text here, so no file path is left beside it.
        settings.configPath.clear();
        settings.configJson = configJson;
        lastSettings = settings;
        service = std::make_unique<ReferenceService>(settings);
        ConsoleSetup setup;
        setup.pageFolder = std::string(LUMBRA_SOURCE_DIR) + "/assets/console";
        setup.token = kOperatorToken;
        setup.tablesRefusal = std::move(check);
        // The console is enabled before Start, so its calls are there from the first request on.
        service->EnableConsole(std::move(setup));
        service->Start();
    }

    // Makes a fresh client for the port of the service running now. A client kept from before a
    // second StartConsole could still point at the earlier port.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", service->Port());
        client.set_read_timeout(30, 0);
        return client;
    }

    // A method other than GET goes out as a POST, and the body is dropped for GET. The token
    // header is a default argument, so a test that passes its own headers, even an empty set,
    // sends no token unless it adds one.
    Reply Call(const std::string& method, const std::string& path, const std::string& body = "",
               httplib::Headers headers = {{"X-Console-Token", kOperatorToken}}) {
        httplib::Client client = Client();
        const httplib::Result result = method == "GET" ? client.Get(path, headers)
                                                       : client.Post(path, headers, body, "application/json");
        Reply reply;
        if (!result) {
            // A missing reply fails the test without throwing, and the caller goes on with a
            // default Reply.
            ADD_FAILURE() << method << " " << path << ": no reply";
            return reply;
        }
        reply.status = result->status;
        reply.body = result->body;
        // With exceptions turned off, a body that isn't JSON gives a discarded value, so the
        // caller can still check status and body.
        reply.json = nlohmann::ordered_json::parse(result->body, nullptr, false);
        return reply;
    }

    std::string StoredConfig() { return service->Store().Configuration(kAppId).value_or(""); }
};

// Every call the console makes, each refused alike without the operator's token, whatever stands
// in for it: nothing, a wrong one, a prefix of the right one, the right one with more after it,
// the right one in a cookie (a cookie is what another site's page could make a browser send).
TEST_F(ConsoleTest, EveryConsoleCallWithoutTheTokenIsRefusedAndChangesNothing) {
    StartConsole();
    const std::string before = StoredConfig();
    // Draws are not part of the stored configuration, so the number of winners is taken as a
    // second witness that nothing ran.
    const size_t drawsBefore = service->Lottery().Winners(0, 500, service->NowMs()).size();
    // The last entry is a call the console doesn't have. Without the token it must give 401 like
    // the others, not 404, so the token has to be checked before the call is looked up.
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"GET", "/console/api/players"},        {"GET", "/console/api/groups"},
        {"GET", "/console/api/events/summary"}, {"GET", "/console/api/events?account=x"},
        {"GET", "/console/api/tables"},         {"POST", "/console/api/tables/cell"},
        {"GET", "/console/api/lotto"},          {"POST", "/console/api/lotto/draw"},
        {"POST", "/console/api/economy"},       {"GET", "/console/api/no-such-call"},
    };
    const std::string token = kOperatorToken;
    const std::vector<std::pair<const char*, httplib::Headers>> stands = {
        {"no token", {}},
        {"wrong token", {{"X-Console-Token", std::string(64, 'a')}}},
        {"prefix of the token", {{"X-Console-Token", token.substr(0, 63)}}},
        {"token with more after it", {{"X-Console-Token", token + "0"}}},
        {"empty token", {{"X-Console-Token", ""}}},
        {"token in a cookie", {{"Cookie", "X-Console-Token=" + token}}},
        {"token in another header", {{"Authorization", "Bearer " + token}}},
    };
    // This is an edit that would be accepted with the token, so a 401 can't be blamed on a bad
    // body.
    const std::string edit = R"({"table":"cannon","row":2,"column":2,"value":"401"})";
    for (const auto& [method, path] : calls) {
        for (const auto& [name, headers] : stands) {
            SCOPED_TRACE(method + " " + path + " with " + name);
            const Reply reply =
                Call(method, path, path.ends_with("draw") ? R"({"lottery":"daily"})" : edit, headers);
            EXPECT_EQ(reply.status, 401) << reply.body;
            // The refusal must not carry player data, nor repeat the name of the call, which for
            // the first path holds this word.
            EXPECT_EQ(reply.body.find("player"), std::string::npos);
        }
    }
    EXPECT_EQ(StoredConfig(), before);
    EXPECT_EQ(service->Lottery().Winners(0, 500, service->NowMs()).size(), drawsBefore);
    // The right token opens every call.
    EXPECT_EQ(Call("GET", "/console/api/players").status, 200);
}

// With the token, a call the console does not have is 404 and a known call under the other method
// 405, each naming what was asked; only an exact path matches, so neither a longer nor a
// differently cased one reaches a call, and nothing is changed by any of them.
TEST_F(ConsoleTest, AMissedCallIsAnsweredByWhatWasWrongWithIt) {
    StartConsole();
    const std::string before = StoredConfig();
    struct Case {
        const char* method;
        const char* path;
        int status;
        const char* error;
    };
    // The name in the error is what follows "/console/api/", so the bare prefix leaves an empty
    // name and the text ends in a space. A known call under the wrong method gives 405 with both
    // the method and the name.
    const Case cases[] = {
        {"GET", "/console/api/no-such-call", 404, "no console call no-such-call"},
        {"GET", "/console/api/", 404, "no console call "},
        {"GET", "/console/api/players/1", 404, "no console call players/1"},
        {"GET", "/console/api/Players", 404, "no console call Players"},
        {"POST", "/console/api/players", 405, "method POST not allowed on players"},
        {"GET", "/console/api/tables/cell", 405, "method GET not allowed on tables/cell"},
        {"GET", "/console/api/lotto/draw", 405, "method GET not allowed on lotto/draw"},
        {"GET", "/console/api/economy", 405, "method GET not allowed on economy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        // The body is a valid edit, but Call sends it with POST only. If "/console/api/players"
        // let a POST through to the table code, the comparison of the stored configuration below
        // would show it.
        const Reply reply = Call(c.method, c.path, R"({"table":"cannon","row":2,"column":2,"value":"401"})");
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(reply.json.value("error", ""), c.error) << reply.body;
    }
    EXPECT_EQ(StoredConfig(), before);
    // The same paths under their own methods still answer.
    EXPECT_EQ(Call("GET", "/console/api/players").status, 200);
    EXPECT_EQ(Call("GET", "/console/api/tables").status, 200);
}

// The page itself needs no token (it holds nothing but code) and comes with a policy that lets
// only the console's own files run: no inline script, no eval, nothing from elsewhere.
TEST_F(ConsoleTest, ThePageIsServedUnderAStrictContentSecurityPolicyAndNothingOutsideItsFolder) {
    StartConsole();
    // This client sends no token header, unlike Call.
    httplib::Client client = Client();
    const auto page = client.Get("/console/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<title>Lumbra console</title>"), std::string::npos);
    const std::string policy = page->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
    EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
    // This finds a script tag without attributes; a tag that loads a file by its src attribute
    // doesn't match and is allowed.
    EXPECT_EQ(page->body.find("<script>"), std::string::npos) << "no inline script in the page";

    const auto script = client.Get("/console/console.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->status, 200);
    EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(script->body.find("innerHTML"), std::string::npos) << "values are put on the page as text only";
    EXPECT_EQ(script->body.find("eval("), std::string::npos);

    // The client doesn't follow redirects by default, so the 302 itself can be checked. The
    // trailing slash matters to a browser: relative links in the page resolve below "/console/"
    // only when it is there.
    const auto bare = client.Get("/console");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 302);
    EXPECT_EQ(bare->get_header_value("Location"), "/console/");

    // The second and third paths, once resolved, lead from assets/console to
    // assets/Config/Trovana.json, a file that exists, so a 404 there means the climb was refused
    // and not that nothing was found. The others try a plain "..", a doubled slash, an unserved
    // file ending, the token file's name and a hidden file.
    for (const char* path : {"/console/../assets/Config/Trovana.json", "/console/%2e%2e/Config/Trovana.json",
                             "/console/vendor/../../Config/Trovana.json", "/console//etc/passwd",
                             "/console/index.html.bak", "/console/console-token", "/console/.hidden.js"}) {
        SCOPED_TRACE(path);
        const auto refused = client.Get(path);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 404) << refused->body;
    }
}

// Issues two tokens into the same file. The second must replace the first there, so a token from
// an earlier start no longer matches what the file holds.
TEST_F(ConsoleTest, TheTokenFileIsFreshEachTimeOwnerOnlyAndAsLongAsItShouldBe) {
    const std::string file = folder.File("console-token");
    const std::string first = IssueConsoleToken(file);
    const std::string second = IssueConsoleToken(file);
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_NE(first, second);
    std::ifstream stored(file);
    std::string line;
    std::getline(stored, line);
    EXPECT_EQ(line, second);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // st_mode also holds the file type, so the mask 0777 keeps just the permission bits; 0600 is
    // read and write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    EXPECT_TRUE(ConsoleTokenMatches(second, second));
    EXPECT_FALSE(ConsoleTokenMatches(second, first));
    // Two empty texts are equal, so a plain comparison would return true here. The match has to
    // refuse an empty token before it compares.
    EXPECT_FALSE(ConsoleTokenMatches("", "")) << "a service without a token lets no one in";
}

// A refused edit leaves the stored configuration byte for byte; an accepted one becomes the next
// control-data version, which the signed configuration call then serves to the game.
TEST_F(ConsoleTest, EditsThatFailTheCheckChangeNothingAndAGoodOneIsServedAsTheNextVersion) {
    StartConsole();
    const std::string before = StoredConfig();
    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* says;
    };
    // Rows and columns count from 1, with the header as row 1 and the key as column 1. In the
    // cannon table "count" is row 2 and "middle" column 3, and the editable cells are rows 2 to 3
    // and columns 2 to 4. A well-formed request that asks for an impossible edit gives 422; a body
    // of the wrong shape gives 400.
    const Case cases[] = {
        {"refused by the game's check", R"({"table":"cannon","row":2,"column":3,"value":"lots"})", 422,
         "table \"cannon\", row 2 (key \"count\"), column 3 (\"middle\")"},
        {"a comma would add a cell", R"({"table":"cannon","row":2,"column":2,"value":"4,5"})", 422,
         "holds a comma"},
        {"a line end would add a row", R"({"table":"cannon","row":2,"column":2,"value":"4\r\nx,1"})", 422,
         "control character"},
        {"the header row", R"({"table":"cannon","row":1,"column":2,"value":"tiny"})", 422, "has no row 1"},
        {"a row's key", R"({"table":"cannon","row":2,"column":1,"value":"other"})", 422, "has no column 1"},
        {"past the last row", R"({"table":"cannon","row":9,"column":2,"value":"1"})", 422, "has no row 9"},
        {"past the row's cells", R"({"table":"cannon","row":2,"column":5,"value":"1"})", 422,
         "has no column 5"},
        {"no such table", R"({"table":"shop","row":2,"column":2,"value":"1"})", 422,
         "no control table \"shop\""},
        {"row not a number", R"({"table":"cannon","row":"2","column":2,"value":"1"})", 400, "\"row\""},
        {"value not a text", R"({"table":"cannon","row":2,"column":2,"value":5})", 400, "\"value\""},
        {"not JSON", "{table", 400, "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = Call("POST", "/console/api/tables/cell", c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        ASSERT_TRUE(reply.json.is_object()) << reply.body;
        EXPECT_NE(reply.json["error"].get<std::string>().find(c.says), std::string::npos) << reply.body;
        // Compared after each case, so a failure points at the edit that caused the change.
        EXPECT_EQ(StoredConfig(), before);
    }

    const Reply saved =
        Call("POST", "/console/api/tables/cell", R"({"table":"cannon","row":2,"column":3,"value":"1111"})");
    ASSERT_EQ(saved.status, 200) << saved.body;
    // The first accepted edit gives version 2, just as in the restart test below, so the eleven
    // refusals before it used up no version.
    EXPECT_EQ(saved.json["version"], 2);

    // This goes through the call the game makes, not the console, to show that the edit reaches
    // players without a restart.
    const Reply served = Get("/application/config?appId=" + std::string(kAppId));
    ASSERT_EQ(served.status, 200) << served.body;
    const auto& data = served.json["Data"];
    EXPECT_EQ(data["ControlDataVersion"], 2);
    // ControlData is JSON text held inside a JSON member, so it has to be parsed a second time
    // before a table can be picked out.
    const auto tables = nlohmann::json::parse(data["ControlData"].get<std::string>());
    // The table is compared whole: one cell differs, and the line ends stay "\r\n", including the
    // last one.
    EXPECT_EQ(tables["cannon"], "key,small,middle,big\r\ncount,400,1111,2500\r\nchange,150,200,250\r\n");
    EXPECT_EQ(tables["box"],
              nlohmann::json::parse(nlohmann::json::parse(before)["ControlData"].get<std::string>())["box"])
        << "the other tables are served as they were";

    const Reply view = Call("GET", "/console/api/tables");
    ASSERT_EQ(view.status, 200);
    EXPECT_EQ(view.json["version"], 2);
    // JSON positions count from 0 while the edit call counts from 1, so rows[1][2] is the cell
    // edited as row 2, column 3. The cannon table is found by its position, 3, so a table added
    // ahead of it would shift this index.
    EXPECT_EQ(view.json["tables"][3]["name"], "cannon");
    EXPECT_EQ(view.json["tables"][3]["rows"][1][2], "1111");
}

// The service loads its configuration file at every start; a start on the same file keeps what the
// designers saved, while a file someone changed on purpose is served as it is.
TEST_F(ConsoleTest, SavedTablesOutliveARestartOnTheSameFileButNotAChangedFile) {
    StartConsole();
    const Reply saved =
        Call("POST", "/console/api/tables/cell", R"({"table":"cannon","row":2,"column":2,"value":"444"})");
    ASSERT_EQ(saved.status, 200) << saved.body;
    // Returns the served version with the cell at row 2, column 2, so one comparison shows both
    // that the edit was kept and that the version did not move on a restart.
    const auto cannonCell = [this] {
        const Reply view = Call("GET", "/console/api/tables");
        return std::make_pair(view.json["version"], view.json["tables"][3]["rows"][1][1]);
    };

    // The same configuration text is passed in again, with 400 in this cell. The saved 444 has to
    // win, and the next edit has to go on from version 2 to 3.
    StartConsole();
    EXPECT_EQ(cannonCell(), std::make_pair(nlohmann::ordered_json(2), nlohmann::ordered_json("444")));
    const Reply again =
        Call("POST", "/console/api/tables/cell", R"({"table":"cannon","row":2,"column":2,"value":"555"})");
    EXPECT_EQ(again.json["version"], 3) << again.body;
    StartConsole();
    EXPECT_EQ(cannonCell(), std::make_pair(nlohmann::ordered_json(3), nlohmann::ordered_json("555")));

    // A different version number is enough to make this a changed file. It then replaces the saved
    // tables as a whole: the cell goes back to 400 and the version is 7, not 4.
    nlohmann::ordered_json changed = nlohmann::ordered_json::parse(ShippedConfigForTests());
    changed["ControlDataVersion"] = 7;
    StartConsole(NumbersOnly, changed.dump());
    EXPECT_EQ(cannonCell(), std::make_pair(nlohmann::ordered_json(7), nlohmann::ordered_json("400")));
}

// With no check to ask, an edit that would otherwise pass is refused with 503 and not stored. The
// status differs from the 422 of a refused value, because the fault lies with the setup and not
// with the edit. The economy call answers the same way.
TEST_F(ConsoleTest, WithoutTheGamesCheckNoEditIsStored) {
    StartConsole(nullptr);
    const std::string before = StoredConfig();
    const Reply reply =
        Call("POST", "/console/api/tables/cell", R"({"table":"cannon","row":2,"column":2,"value":"1"})");
    EXPECT_EQ(reply.status, 503) << reply.body;
    EXPECT_EQ(StoredConfig(), before);
    EXPECT_EQ(Call("POST", "/console/api/economy", "{}").status, 503);
}

// What players name themselves reaches the console as data, exactly as sent: the page shows it as text.
TEST_F(ConsoleTest, PlayersTheirBindingsAndTheirEventsAreListedAsTheyWereSent) {
    StartConsole();
    const std::string account = BindDevice("device-1");
    const std::string hostile = "<img src=x onerror=alert(1)>";
    // The bind names the account made by BindDevice, so the player ends up with two bindings and
    // the list below still has one entry.
    const nlohmann::json bind = {{"AccountId", account},
                                 {"Type", "Facebook"},
                                 {"AppId", "Android"},
                                 {"UserId", "fb-1"},
                                 {"UserName", hostile}};
    ASSERT_EQ(Post("/thirdPartyUser/bind", bind).status, 200);
    const nlohmann::ordered_json event = {{"AppId", kAppId},
                                          {"AccountId", account},
                                          {"EventName", "spin_"},
                                          {"ParametersJson", nlohmann::json{{"who", hostile}}.dump()},
                                          {"EventTime", 1700000000123},
                                          {"LocalTime", 1700003600123},
                                          {"Id", "e-1"}};
    const Reply logged =
        Send(Input("POST", "/logEvent/logEvent", nlohmann::ordered_json::array({event}).dump()));
    ASSERT_EQ(logged.status, 200) << logged.body;

    const Reply players = Call("GET", "/console/api/players");
    ASSERT_EQ(players.status, 200);
    ASSERT_EQ(players.json["players"].size(), 1u);
    const auto& player = players.json["players"][0];
    EXPECT_EQ(player["accountId"], account);
    bool named = false;
    // The bindings are searched for the name, so the test doesn't depend on their order.
    for (const auto& binding : player["bindings"]) {
        named = named || binding["name"] == hostile;
    }
    EXPECT_TRUE(named) << players.body;

    const Reply latest = Call("GET", "/console/api/events?account=" + account);
    ASSERT_EQ(latest.status, 200);
    ASSERT_EQ(latest.json["events"].size(), 1u) << latest.body;
    // The event was uploaded with its parameters as JSON text; the console returns them parsed, so
    // the member can be read directly.
    EXPECT_EQ(latest.json["events"][0]["parameters"]["who"], hostile);
    // The "after" limit is exclusive: asking with the event's own time of receipt returns nothing,
    // so a page that passes on the last time it saw doesn't get that event twice.
    const int64_t received = latest.json["events"][0]["receivedAt"].get<int64_t>();
    EXPECT_EQ(Call("GET", "/console/api/events?after=" + std::to_string(received)).json["events"].size(), 0u)
        << "following live asks only for what came since";
    EXPECT_EQ(Call("GET", "/console/api/events?account=someone-else").json["events"].size(), 0u);
    EXPECT_EQ(Call("GET", "/console/api/events?after=soon").status, 400);

    // A name stored with bytes that are no UTF-8 is shown replaced; the view still answers.
    service->Store().Inspect([](Database& database) {
        // The bytes are "A", FF and "B", and FF can't occur in UTF-8. Written straight into the
        // database, they show what happens when such a name is already stored. The JSON library
        // throws by default when it writes out invalid UTF-8, so the view has to repair the name
        // first.
        database.Execute("UPDATE bindings SET user_name = CAST(X'41FF42' AS TEXT) WHERE type = 'Device'");
        return 0;
    });
    const Reply damaged = Call("GET", "/console/api/players");
    ASSERT_EQ(damaged.status, 200) << damaged.body;
    // EF BF BD is the replacement character U+FFFD. The literal is split because "B" is a hex
    // digit and would otherwise be read as part of the escape before it.
    EXPECT_NE(damaged.body.find("A\xEF\xBF\xBD"
                                "B"),
              std::string::npos)
        << damaged.body;

    const Reply summary = Call("GET", "/console/api/events/summary");
    ASSERT_EQ(summary.status, 200);
    EXPECT_EQ(summary.json["byName"][0]["name"], "spin_");
    EXPECT_EQ(summary.json["byName"][0]["count"], 1);
    EXPECT_EQ(summary.json["byHour"].size(), 1u);
}

TEST_F(ConsoleTest, RunningADrawNowDrawsTheOpenPeriodAndAnUnknownLottoIsRefused) {
    StartConsole();
    const Reply before = Call("GET", "/console/api/lotto");
    ASSERT_EQ(before.status, 200);
    // Zero means that no open daily period was found, which the assertion below turns into a
    // failure.
    int64_t openDaily = 0;
    for (const auto& period : before.json["periods"]) {
        if (period["lottery"] == "daily" && !period["drawn"].get<bool>()) {
            openDaily = period["id"].get<int64_t>();
        }
    }
    ASSERT_NE(openDaily, 0) << before.body;
    EXPECT_EQ(before.body.find("claim"), std::string::npos) << "claim tokens never leave the service";

    EXPECT_EQ(Call("POST", "/console/api/lotto/draw", R"({"lottery":"daily"})").status, 200);
    const Reply after = Call("GET", "/console/api/lotto");
    bool drawn = false;
    for (const auto& period : after.json["periods"]) {
        // The period is matched by id, because after the draw a new open daily period may stand in
        // the list beside it.
        drawn = drawn || (period["id"] == openDaily && period["drawn"].get<bool>());
    }
    EXPECT_TRUE(drawn) << after.body;
    bool won = false;
    for (const auto& win : after.json["wins"]) {
        won = won || win["periodId"] == openDaily;
    }
    // No player entered in this test, so the win comes from entries the service makes itself.
    EXPECT_TRUE(won) << "the simulated players' entries make a winner";

    // An unknown lotto name and a body that is JSON but not an object are both answered with 400.
    EXPECT_EQ(Call("POST", "/console/api/lotto/draw", R"({"lottery":"monthly"})").status, 400);
    EXPECT_EQ(Call("POST", "/console/api/lotto/draw", "[]").status, 400);
}

// The simulator runs as a program with an argument list: nothing in an argument is ever
// interpreted, and a run that does not end is stopped.
TEST(ProgramRun, ArgumentsAreHandedOverAsTheyAreAndARunPastItsTimeIsStopped) {
    const ProgramOutcome echoed =
        RunProgram("/bin/echo", {"a;b", "$(id)", "`x`", "|", "c d"}, std::chrono::seconds(20), 4096);
    ASSERT_TRUE(echoed.started) << echoed.failure;
    EXPECT_EQ(echoed.exitStatus, 0);
    EXPECT_EQ(echoed.output, "a;b $(id) `x` | c d\n");

    const auto start = std::chrono::steady_clock::now();
    const ProgramOutcome slow = RunProgram("/bin/sleep", {"30"}, std::chrono::milliseconds(200), 4096);
    EXPECT_TRUE(slow.timedOut);
    // The program would sleep for 30 seconds and its limit is 200 milliseconds. The bound of 20
    // seconds leaves room for a slow machine and still fails if the run was left to end by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    // This program never ends and never stops writing, so the run has to end on the limit of 1000
    // bytes.
    const ProgramOutcome chatty = RunProgram("/bin/cat", {"/dev/zero"}, std::chrono::seconds(20), 1000);
    EXPECT_TRUE(chatty.tooLong);

    // A program that can't be started is reported through started and failure, with its path in
    // the text, and not as an exit status.
    const ProgramOutcome missing = RunProgram("/no/such/program", {}, std::chrono::seconds(1), 100);
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.failure.find("/no/such/program"), std::string::npos);
}

}  // namespace
}  // namespace lumbra::server::test
