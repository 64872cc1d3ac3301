/*
 * Checks the report that counts stored events by name and by account, first through direct calls
 * and then through the server program's --report option. SetUp fills a database with five events
 * through ServiceStore, and the tests then read that file by its path. The report must leave files
 * as it found them and must give a clear error for a path that holds no service database.
 */
#include "server/Database.h"
#include "server/EventReport.h"
#include "server/ServerProcess.h"
#include "server/ServiceFixture.h"
#include "server/ServiceStore.h"

#include <filesystem>
#include <fstream>

namespace lumbra::server::test {
namespace {

// The fields are filled by position. The report counts events, so the parameters and the closing
// numbers are the same for all of them.
StoredEvent ReportedEvent(const std::string& id, const std::string& name,
                          std::optional<std::string> account) {
    return StoredEvent{id, std::string(kAppId), std::move(account), name, "{}", 1, 2, 3};
}

class EventReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is a local variable, so it is closed when SetUp returns and before a report
        // opens the file.
        ServiceStore store(path);
        store.StoreEvents({ReportedEvent("a", "spin", "42"), ReportedEvent("b", "spin", "42"),
                           ReportedEvent("c", "spin", std::nullopt), ReportedEvent("d", "level_up", "42"),
                           ReportedEvent("e", "bad\x1b[2Jname", "7")});
    }
    // The folder has to be declared before path, since members are initialised in this order and
    // path is made from it.
    TempFolder folder;
    std::string path = folder.File("service.db");
};

TEST_F(EventReportTest, CountsEventsPerNameAndPerAccountWithoutWriting) {
    const auto before = std::filesystem::last_write_time(path);
    const EventReport report = ReadEventReport(path);
    EXPECT_EQ(report.total, 5);
    ASSERT_EQ(report.byName.size(), 3u);
    EXPECT_EQ(report.byName[0].key, "spin");
    EXPECT_EQ(report.byName[0].count, 3);
    // Account 42 has events a, b and d, while c has no account and e belongs to 7, which makes 3 +
    // 1 + 1 = 5. The two single counts tie, with "(no account)" placed ahead of "7".
    ASSERT_EQ(report.byAccount.size(), 3u);
    EXPECT_EQ(report.byAccount[0].key, "42");
    EXPECT_EQ(report.byAccount[0].count, 3);
    EXPECT_EQ(report.byAccount[2].key, "7");
    EXPECT_EQ(report.byAccount[1].key, "(no account)");
    EXPECT_EQ(std::filesystem::last_write_time(path), before);

    const std::string text = FormatEventReport(report);
    EXPECT_NE(text.find("events: 5\nper event name:\n  3\tspin\n"), std::string::npos) << text;
    EXPECT_NE(text.find("per account:\n  3\t42\n"), std::string::npos) << text;
    EXPECT_NE(text.find("bad\\x1b[2Jname"), std::string::npos) << "control characters are escaped: " << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

TEST_F(EventReportTest, TheProgramPrintsItAndNamesWhatIsWrong) {
    ServerProcess report({"--report", "--db", path});
    EXPECT_EQ(report.FirstLine(), "events: 5");
    EXPECT_EQ(report.Wait(), 0) << report.Stderr();

    const std::string missing = folder.File("none.db");
    const ProgramRun absent = RunServer({"--report", "--db", missing});
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_NE(absent.err.find("no service database at '" + missing + "'"), std::string::npos) << absent.err;
    // Opening an SQLite file can create it, so a mistyped path must not leave an empty database
    // behind.
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string other = folder.File("other.db");
    // The temporary closes the database at the end of this statement, before the server program
    // opens it.
    Database(other).Execute("CREATE TABLE t (x)");
    const ProgramRun foreign = RunServer({"--report", "--db", other});
    EXPECT_EQ(foreign.exitCode, 1);
    EXPECT_NE(foreign.err.find("'" + other + "' is not a service database"), std::string::npos)
        << foreign.err;

    // Exit code 2 is for a wrong command line, here a missing --db or a value given to --report; 1
    // is for a database that can't be reported on.
    EXPECT_EQ(RunServer({"--report"}).exitCode, 2);
    EXPECT_EQ(RunServer({"--report=yes", "--db", path}).exitCode, 2);
}

}  // namespace
}  // namespace lumbra::server::test
