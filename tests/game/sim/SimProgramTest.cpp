/*
 * Tests the simulator's command line at two depths: the parser called directly, and the built
 * program run through the shell. Each program run yields its exit status, output and error text,
 * which the tests match against expected phrases or parse as JSON. Status 0 stands for a completed
 * run that found no disagreement, 1 for a file that cannot be used and 2 for a bad flag. The runs
 * share one temporary folder per process, so they must follow one another.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>

#include "game/sim/SimCommandLine.h"

namespace lumbra {
namespace {

struct SimRun {
    // Stays -1 unless the command exited normally, a value no real exit status can take.
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string rather than an error, so a missing output
// looks the same as an empty one.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The arguments go to the shell as they stand, so it splits them at spaces, and a path containing
// a space would need its own quotes. The process id in the folder name keeps test processes that
// run side by side apart.
SimRun RunSim(const std::string& arguments) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("lumbra-sim-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string command = std::string(LUMBRA_BINARY_DIR) + "/src/app/lumbra-sim " + arguments + " >" +
                                (folder / "out").string() + " 2>" + (folder / "err").string();
    SimRun run;
    const int raw = std::system(command.c_str());
    // The raw value is a wait status, not the exit code, and has to be unpacked before a test can
    // compare it.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadText(folder / "out");
    run.err = ReadText(folder / "err");
    // Both files are read by now. Removing the folder here keeps one run's output from being taken
    // for the next one's.
    std::filesystem::remove_all(folder);
    return run;
}

TEST(SimCommandLineTest, FlagsAndTheirFaults) {
    // Values are given both as a separate argument and after an equals sign, and the two forms may
    // be mixed in one call.
    const auto good = ParseSimCommandLine(
        {"--spins", "500", "--seed=9", "--level", "11", "--json", "--no-progress", "--config", "a.json"});
    ASSERT_TRUE(std::holds_alternative<SimCommandLine>(good));
    const auto& line = std::get<SimCommandLine>(good);
    EXPECT_EQ(line.Options.Spins, 500);
    EXPECT_EQ(line.Options.Seed, 9u);
    EXPECT_EQ(line.Options.Level, 11);
    EXPECT_TRUE(line.Json);
    EXPECT_FALSE(line.Progress);
    EXPECT_EQ(line.ConfigFile, "a.json");

    const struct {
        std::vector<std::string> args;
        std::string message;
    } bad[]{
        {{"--spins", "0"}, "--spins wants a whole number of at least 1, not \"0\""},
        {{"--spins", "12x"}, "--spins wants a whole number"},
        {{"--spins"}, "--spins needs a value"},
        {{"--level", "12"}, "--level wants a level index from 0 to 11"},
        {{"--seed", "-1"}, "--seed wants a whole number"},
        {{"--json=yes"}, "--json takes no value"},
        {{"--config="}, "--config wants a file name"},
        {{"--fast"}, "unknown flag \"--fast\""},
    };
    // The expected text may be just a part of the message, so an entry can pin the whole sentence
    // or only its beginning. Level 12 is the first index past the last valid one, 11.
    for (const auto& c : bad) {
        const auto parsed = ParseSimCommandLine(c.args);
        ASSERT_TRUE(std::holds_alternative<SimCommandLineError>(parsed)) << c.message;
        EXPECT_NE(std::get<SimCommandLineError>(parsed).Message.find(c.message), std::string::npos)
            << std::get<SimCommandLineError>(parsed).Message;
    }
}

TEST(SimProgramTest, AMillionSpinsAgreeWithTheExactFigures) {
    const SimRun run = RunSim("--spins 1000000 --json");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_TRUE(report.at("agrees").get<bool>());
    EXPECT_EQ(report.at("spins"), 1'000'000);
    EXPECT_EQ(report.at("lines").size(), 7u);
    EXPECT_EQ(report.at("scriptedStart").size(), 4u);

    // The second run checks the text form, which is also the default when --json is not given.
    const SimRun table = RunSim("--spins 20000 --seed 3");
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("coins per spin (mean)"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Every figure agrees"), std::string::npos) << table.out;
}

TEST(SimProgramTest, ARunOfOnlyTheScriptedStartComparesNothingAndSaysSo) {
    // One spin and four are the ends of the scripted range: in neither is anything drawn, so there
    // is no sample to compare, and that still counts as success.
    for (const char* spins : {"1", "4"}) {
        SCOPED_TRACE(spins);
        const SimRun table = RunSim(std::string("--spins ") + spins);
        EXPECT_EQ(table.status, 0) << table.out << table.err;
        EXPECT_NE(table.out.find("Too few spins for a comparison"), std::string::npos) << table.out;
        EXPECT_EQ(table.out.find("NO"), std::string::npos) << table.out;
        const SimRun json = RunSim(std::string("--json --spins ") + spins);
        EXPECT_EQ(json.status, 0);
        const auto report = nlohmann::json::parse(json.out);
        EXPECT_FALSE(report.at("compared").get<bool>());
        // Null, not false: a reader of the JSON can tell a run that compared nothing from one that
        // disagreed.
        EXPECT_TRUE(report.at("agrees").is_null());
    }
    // The fifth spin is the first one drawn, and that single draw is enough for a comparison.
    const SimRun drawn = RunSim("--json --spins 5");
    EXPECT_EQ(drawn.status, 0) << drawn.out;
    EXPECT_TRUE(nlohmann::json::parse(drawn.out).at("compared").get<bool>());

    const SimRun help = RunSim("--help");
    EXPECT_EQ(help.status, 0);
    // The spaces on both sides keep a digit elsewhere in the help text from passing as a listed
    // status.
    for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  "}) {
        EXPECT_NE(help.out.find(code), std::string::npos) << "exit status " << code << " in --help";
    }
}

TEST(SimProgramTest, BadFlagsAndBadFilesSayWhatIsWrong) {
    const SimRun flag = RunSim("--spins lots");
    EXPECT_EQ(flag.status, 2);
    EXPECT_EQ(flag.err.rfind("lumbra-sim: --spins wants", 0), 0u) << flag.err;
    EXPECT_NE(flag.err.find("usage: lumbra-sim"), std::string::npos);
    // Errors and usage go to the error stream alone, so a caller reading the output gets nothing
    // it could mistake for a report.
    EXPECT_TRUE(flag.out.empty());

    const SimRun missing = RunSim("--config /nonexistent/tables.json");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("/nonexistent/tables.json"), std::string::npos) << missing.err;

    const auto broken =
        std::filesystem::temp_directory_path() / ("lumbra-sim-broken-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program starts. Both layers of JSON parse; what is unusable is the table inside, which has a
    // heading row and no data.
    std::ofstream(broken) << R"({"ControlData": "{\"config\": \"key,value\"}"})";
    const SimRun table = RunSim("--config " + broken.string());
    std::filesystem::remove(broken);
    EXPECT_EQ(table.status, 1);
    EXPECT_NE(table.err.find(broken.string()), std::string::npos) << table.err;
    EXPECT_NE(table.err.find("table"), std::string::npos) << table.err;
}

}  // namespace
}  // namespace lumbra
