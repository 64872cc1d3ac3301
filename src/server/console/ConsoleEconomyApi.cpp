/*
 * Answers one economy request by running an external simulator over a set of tables and returning
 * the report it prints. Control passes through cheap checks first: setup, body, number ranges,
 * then the tables' own check, and only after these does it try the simulator lock, so a bad
 * request is answered the same way whether or not a run is going on. The tables reach the program
 * through a file in a temporary folder, and the report is picked out of its captured output.
 */
#include "server/console/ConsoleApi.h"
#include "server/console/ProgramRun.h"

#include "engine/storage/Files.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lumbra::server {
namespace {

constexpr int64_t kDefaultSpinsPerLevel = 100'000;
constexpr int64_t kMaxSpinsPerLevel = 2'000'000;
constexpr int64_t kDefaultPlayers = 40;
constexpr int64_t kMaxPlayers = 1'000;
constexpr std::size_t kMaxSimulatorOutput = 1024 * 1024;

// A private folder for one run's configuration file, removed with the scope.
class ScratchFolder {
  public:
    ScratchFolder() {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string, and its text afterwards is the folder's real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumbra-console-XXXXXX").string();
        // On failure mPath stays empty; the caller tests for that, and the destructor then has
        // nothing to remove.
        if (mkdtemp(pattern.data()) != nullptr) {
            mPath = pattern;
        }
    }
    ~ScratchFolder() {
        if (!mPath.empty()) {
            // The error_code form reports a failed removal here instead of throwing it; an
            // exception leaving a destructor would end the process.
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
    }
    // A copy would remove the folder while the first object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return mPath; }

  private:
    std::filesystem::path mPath;
};

// Gives the fallback for an absent member, the value when it lies from low to high inclusive, and
// nothing with `fault` filled in otherwise. A good value leaves `fault` alone, so calls in a row
// can share one string and the last failure is the one reported: spins 500 with players 0 gives
// the message about players.
std::optional<int64_t> BoundedMember(const nlohmann::json& body, const char* name, int64_t fallback,
                                     int64_t low, int64_t high, std::string& fault) {
    if (!body.contains(name)) {
        return fallback;
    }
    // The type test must come first, since get on a text would throw. A number written as 2.0 is a
    // float to the parser and is refused.
    if (!body[name].is_number_integer() || body[name].get<int64_t>() < low ||
        body[name].get<int64_t>() > high) {
        fault = std::string("member \"") + name + "\" must be a whole number from " + std::to_string(low) +
                " to " + std::to_string(high);
        return std::nullopt;
    }
    return body[name].get<int64_t>();
}

// The last line that reads as a JSON object: the simulator's report, after any log lines.
nlohmann::ordered_json ReportOf(const std::string& output) {
    std::size_t end = output.size();
    // Walks backwards, with `end` just past the line being tried. For "log\n{}\n" it first tries
    // the empty piece after the last newline, then "{}", and returns without looking at "log".
    while (end > 0) {
        const std::size_t start = output.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        // With exceptions off, a line that is no JSON gives a discarded value, which is not an
        // object, so the walk goes on.
        auto parsed = nlohmann::ordered_json::parse(output.substr(from, end - from), nullptr, false);
        if (parsed.is_object()) {
            return parsed;
        }
        if (start == std::string::npos) {
            break;
        }
        end = start;
    }
    return nullptr;
}

}  // namespace

// Runs the simulator on the stored tables, or on the tables the page sends (the designer's edits
// not yet saved), after the same check a save gets.
ConsoleReply ConsoleEconomy(const ConsoleRequest& request, const ConsoleContext& context) {
    // Calling an empty std::function would throw, so the table check must be present as well as
    // the program.
    if (context.setup.simulatorProgram.empty() || !context.setup.tablesRefusal) {
        return ConsoleReply::Error(503,
                                   "the economy view is off: this service was started without the simulator");
    }
    // An empty body is a valid request: the stored tables with the default numbers.
    const auto body =
        request.body.empty() ? nlohmann::json::object() : nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object()) {
        return ConsoleReply::Error(400, "the body is not a JSON object");
    }
    std::string fault;
    const auto spins = BoundedMember(body, "spins", kDefaultSpinsPerLevel, 1'000, kMaxSpinsPerLevel, fault);
    const auto players = BoundedMember(body, "players", kDefaultPlayers, 1, kMaxPlayers, fault);
    if (!spins || !players) {
        return ConsoleReply::Error(400, fault);
    }

    std::string controlData;
    const bool edited = body.contains("controlData");
    if (edited) {
        if (!body["controlData"].is_object()) {
            return ConsoleReply::Error(400, "member \"controlData\" must be an object of table texts");
        }
        controlData = body["controlData"].dump();
    } else {
        const std::optional<std::string> config = context.store.Configuration(context.appId);
        // With no configuration this is a JSON null, which fails the same test below as a
        // malformed one.
        const auto parsed = config ? nlohmann::json::parse(*config, nullptr, false) : nlohmann::json();
        if (!parsed.is_object() || !parsed.contains("ControlData") || !parsed["ControlData"].is_string()) {
            return ConsoleReply::Error(500, "the stored configuration has no \"ControlData\" text");
        }
        controlData = parsed["ControlData"].get<std::string>();
    }
    if (const auto refusal = context.setup.tablesRefusal(controlData)) {
        return ConsoleReply::Error(422, "the tables are refused: " + *refusal);
    }

    // Tries rather than waits, so a second request is told at once instead of being held for a
    // whole run. The lock is declared before the scratch folder, so the folder is removed before
    // the next run can begin.
    std::unique_lock running(context.simulatorLock, std::try_to_lock);
    if (!running.owns_lock()) {
        return ConsoleReply::Error(409, "the simulator is already running; try again when it has finished");
    }
    ScratchFolder scratch;
    if (scratch.Path().empty()) {
        return ConsoleReply::Error(500, "no scratch folder for the simulator's tables");
    }
    const std::filesystem::path file = scratch.Path() / "tables.json";
    // The tables go in as a text inside the object, not as a nested object, just as the stored
    // configuration holds them.
    engine::WriteFileAtomic(file, nlohmann::json{{"ControlData", controlData}}.dump());
    const ProgramOutcome outcome =
        RunProgram(context.setup.simulatorProgram,
                   {"--plot-json", "--no-progress", "--config", file.string(), "--spins",
                    std::to_string(*spins), "--players", std::to_string(*players)},
                   context.setup.simulatorTimeout, kMaxSimulatorOutput);
    if (!outcome.started) {
        return ConsoleReply::Error(500, "the simulator did not start: " + outcome.failure);
    }
    if (outcome.timedOut) {
        return ConsoleReply::Error(504, "the simulator ran past " +
                                            std::to_string(context.setup.simulatorTimeout.count()) +
                                            " ms and was stopped");
    }
    nlohmann::ordered_json report =
        outcome.exitStatus == 0 && !outcome.tooLong ? ReportOf(outcome.output) : nullptr;
    // Three failures end here: a non-zero exit status, output over the limit, and output with no
    // JSON object line. The message can therefore show exit status 0.
    if (!report.is_object()) {
        return ConsoleReply::Error(500, "the simulator failed (exit status " +
                                            std::to_string(outcome.exitStatus) +
                                            "): " + outcome.output.substr(0, 600));
    }
    ConsoleReply reply;
    reply.json["tables"] = edited ? "edited" : "stored";
    reply.json["plots"] = std::move(report);
    return reply;
}

}  // namespace lumbra::server
