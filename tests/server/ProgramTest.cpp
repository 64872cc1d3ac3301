/*
 * Starts the server program as a separate process and checks what it shows to the outside: the
 * port it prints, a signed request it answers, its exit code and its error text. The tests start
 * from one set of good flags and change a single thing in it. Exit code 2 stands for a faulty
 * command line, 1 for flags that parse but cannot be used.
 */
#include "server/ServerProcess.h"
#include "server/ServiceFixture.h"

#include <fstream>

namespace lumbra::server::test {
namespace {

class ProgramTest : public ::testing::Test {
  protected:
    // The temporary stream closes at the end of the statement, so the key is on disk before a
    // server starts. Its line break must not count as part of the key, or the signed request below
    // would fail.
    ProgramTest() { std::ofstream(folder.File("app.key")) << kAppKey << "\n"; }

    // Every flag is followed by its value as a separate element, which Replaced() and Without()
    // rely on. Port 0 lets the system pick a free port, so runs do not collide.
    std::vector<std::string> GoodFlags() const {
        return {"--port",           "0",        "--db", folder.File("service.db"), "--config",
                TestConfigPath(),   "--app-id", kAppId, "--app-key-file",          folder.File("app.key"),
                "--signing-prefix", kPrefix};
    }
    // Stopping one short of the end keeps flags[i + 1] in range. A flag that is not in the list
    // leaves the list unchanged.
    std::vector<std::string> Replaced(const std::string& flag, const std::string& value) const {
        auto flags = GoodFlags();
        for (size_t i = 0; i + 1 < flags.size(); ++i) {
            if (flags[i] == flag) {
                flags[i + 1] = value;
            }
        }
        return flags;
    }
    std::vector<std::string> Without(const std::string& flag) const {
        auto flags = GoodFlags();
        for (size_t i = 0; i + 1 < flags.size(); ++i) {
            if (flags[i] == flag) {
                // Removes the flag and its value together: for --db at index 2, elements 2 and 3
                // go. A value left behind would cause a different error from the one under test.
                flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(i),
                            flags.begin() + static_cast<std::ptrdiff_t>(i) + 2);
                break;
            }
        }
        return flags;
    }

    TempFolder folder;
};

TEST_F(ProgramTest, ServesSignedRequestsOnThePortItPrintsFirst) {
    ServerProcess process(GoodFlags());
    const std::string line = process.FirstLine();
    // An empty line means that no port was printed; stopping here shows the server's own error
    // text instead of an exception from stoi.
    ASSERT_FALSE(line.empty()) << process.Stderr();
    const int port = std::stoi(line);
    ASSERT_GT(port, 0);

    SigningInput input;
    input.target = "/application/config?appId=" + std::string(kAppId);
    input.appId = kAppId;
    input.appKey = kAppKey;
    input.prefix = kPrefix;
    input.timestampMs = NowMs();
    input.nonce = RandomNonce();
    httplib::Client client("127.0.0.1", port);
    const auto reply = client.send(SignedRequest(input));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;

    // The process is ended before its log is searched, so that lines written during shutdown are
    // covered too.
    EXPECT_EQ(process.Terminate(), 0);
    EXPECT_EQ(process.Stderr().find(kAppKey), std::string::npos) << "the key reached the log";
}

TEST_F(ProgramTest, BadFlagsGiveOneLineAndTheUsageWithExitCode2) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {Replaced("--port", "70000"), "--port must be a number"},
        {Replaced("--port", "eighty"), "--port must be a number"},
        {[this] {
             // Replaced() cannot add a flag, so a lambda called on the spot appends one to the
             // good set.
             auto flags = GoodFlags();
             flags.push_back("--colour");
             return flags;
         }(),
         "unknown option '--colour'"},
        {Without("--config"), "missing --config"},
        {Without("--app-key-file"), "missing --app-key-file"},
        {{"--db"}, "--db needs a value"},
        {[this] {
             auto flags = GoodFlags();
             // Uses the form with an equals sign, while the next row gives the value as a separate
             // argument; both must be parsed.
             flags.push_back("--max-connections=0");
             return flags;
         }(),
         "--max-connections must be a positive number, not '0'"},
        {[this] {
             auto flags = GoodFlags();
             // The value starts with a digit, so it is refused only if the whole text has to be a
             // number.
             flags.insert(flags.end(), {"--max-body-bytes", "1MB"});
             return flags;
         }(),
         "--max-body-bytes must be a positive number, not '1MB'"},
    };
    for (const auto& [flags, message] : cases) {
        SCOPED_TRACE(message);
        const ProgramRun run = RunServer(flags);
        EXPECT_EQ(run.exitCode, 2);
        // The message must stand on the first line, ahead of the usage text. Without a line break,
        // substr() takes the whole output.
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_NE(firstLine.find(message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: lumbra-server"), std::string::npos) << run.err;
    }
}

TEST_F(ProgramTest, UnreadableFilesAndBadSettingsAreNamed) {
    std::ofstream(folder.File("broken.json")) << "{ nope";
    // A file holding just a line break counts as empty.
    std::ofstream(folder.File("empty.key")) << "\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {Replaced("--config", folder.File("absent.json")), folder.File("absent.json")},
        {Replaced("--config", folder.File("broken.json")), folder.File("broken.json")},
        {Replaced("--app-key-file", folder.File("absent.key")), folder.File("absent.key")},
        {Replaced("--app-key-file", folder.File("empty.key")), "is empty"},
        {Replaced("--signing-prefix", "short"), "six upper-case letters"},
        {Replaced("--db", folder.File("no/such/dir/service.db")), "cannot open database"},
        {[this] {
             auto flags = GoodFlags();
             // The total is left at its default, which is not above 16, so the two limits
             // contradict each other although each is valid alone.
             flags.insert(flags.end(), {"--max-connections-per-client", "16"});
             return flags;
         }(),
         "must outnumber the connections per client (16)"},
    };
    for (const auto& [flags, message] : cases) {
        SCOPED_TRACE(message);
        const ProgramRun run = RunServer(flags);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace lumbra::server::test
