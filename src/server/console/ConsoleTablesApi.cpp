/*
 * Lists the control tables and changes one cell of them. The stored configuration is JSON holding
 * the control data as a JSON text, which in turn holds each table as a text, so reading unwraps
 * these layers and an edit wraps them again in reverse. An edit checks the request, takes the edit
 * lock, reads the stored state afresh, changes its own copy, has the complete result checked, and
 * only then saves it and records the version.
 */
#include "server/console/ConsoleApi.h"
#include "server/console/ControlTables.h"

#include <algorithm>

namespace lumbra::server {
namespace {

constexpr std::size_t kMaxCellBytes = 64;

// The control data is a parsed copy of a text inside `config`, so a change to it counts only once
// it is written back there. The ordered JSON type keeps members in their stored order through an
// edit.
struct StoredTables {
    nlohmann::ordered_json config;
    nlohmann::ordered_json controlData;
};

// The configuration the service serves, with its control data read; an error reply when either
// does not read.
std::variant<StoredTables, ConsoleReply> ReadStoredTables(const ConsoleContext& context) {
    const std::optional<std::string> text = context.store.Configuration(context.appId);
    if (!text) {
        return ConsoleReply::Error(404, "the service holds no configuration for " + context.appId);
    }
    StoredTables stored;
    stored.config = nlohmann::ordered_json::parse(*text, nullptr, false);
    // The tests run in this order because asking for a text from a missing or differently typed
    // member would throw.
    if (!stored.config.is_object() || !stored.config.contains("ControlData") ||
        !stored.config["ControlData"].is_string()) {
        return ConsoleReply::Error(500, "the stored configuration has no \"ControlData\" text");
    }
    stored.controlData =
        nlohmann::ordered_json::parse(stored.config["ControlData"].get<std::string>(), nullptr, false);
    if (!stored.controlData.is_object()) {
        return ConsoleReply::Error(500, "the stored \"ControlData\" is not a JSON object");
    }
    return stored;
}

// The version is passed on in whatever JSON type it is stored as. An absent one counts as 0, so
// the first edit produces 1.
nlohmann::ordered_json VersionOf(const nlohmann::ordered_json& config) {
    const auto found = config.find("ControlDataVersion");
    return found == config.end() ? nlohmann::ordered_json(0) : *found;
}

// The next version after `current`: a number counts up; anything else starts again from 1.
nlohmann::ordered_json NextVersion(const nlohmann::ordered_json& current) {
    if (current.is_number_integer()) {
        return current.get<int64_t>() + 1;
    }
    if (current.is_string()) {
        const std::string text = current.get<std::string>();
        // Keeps a text version a text: "41" becomes "42". At most 17 digits are taken, which fit
        // in 64 bits with room to add one, so stoll cannot go out of range.
        if (!text.empty() && text.size() < 18 &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::to_string(std::stoll(text) + 1);
        }
    }
    // Reached by a text such as "1.4", an empty text, a fraction or a longer run of digits.
    return 1;
}

// What a cell may hold without changing the table's shape: no cell or row separators, quotes or
// other control characters.
std::optional<std::string> CellValueFault(const std::string& value) {
    // Counts bytes, so accented letters in UTF-8 use up more than one each. An empty value passes
    // and clears the cell.
    if (value.size() > kMaxCellBytes) {
        return "is longer than " + std::to_string(kMaxCellBytes) + " bytes";
    }
    for (const char c : value) {
        // Without the cast, bytes of 0x80 and above could be negative where char is signed, and
        // non-English text would be refused as control characters.
        if (c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return "holds a comma, a quote or a control character";
        }
    }
    return std::nullopt;
}

// Names a cell for messages, for example: table "t", row 3 (key "k"), column 2 ("price"). Rows and
// columns count from 1, and the caller must have checked the row against the table, since it is
// used as an index here.
std::string CellName(const std::string& table, int64_t row, int64_t column, const TableText& text) {
    std::string name = "table \"" + table + "\", row " + std::to_string(row);
    const auto& cells = text.rows[static_cast<std::size_t>(row - 1)];
    if (!cells.empty()) {
        name += " (key \"" + cells[0] + "\")";
    }
    name += ", column " + std::to_string(column);
    const auto& header = text.rows.front();
    // A row may have more cells than the header; the column's name is then left out.
    if (static_cast<std::size_t>(column) <= header.size()) {
        name += " (\"" + header[static_cast<std::size_t>(column - 1)] + "\")";
    }
    return name;
}

// Repeats the position beside the message, so the page can tell which cell was refused without
// reading the text.
ConsoleReply CellRefusal(const std::string& table, int64_t row, int64_t column, const std::string& message) {
    ConsoleReply reply = ConsoleReply::Error(422, message);
    reply.json["table"] = table;
    reply.json["row"] = row;
    reply.json["column"] = column;
    return reply;
}

}  // namespace

ConsoleReply ConsoleTables(const ConsoleRequest&, const ConsoleContext& context) {
    auto read = ReadStoredTables(context);
    if (auto* error = std::get_if<ConsoleReply>(&read)) {
        return *error;
    }
    const StoredTables& stored = std::get<StoredTables>(read);
    ConsoleReply reply;
    reply.json["version"] = VersionOf(stored.config);
    nlohmann::ordered_json tables = nlohmann::ordered_json::array();
    // Goes by the fixed list of names, not by what is stored, so the order does not vary and a
    // listed table that is absent is still shown, marked as missing.
    for (const std::string_view name : kControlTableNames) {
        const auto found = stored.controlData.find(std::string(name));
        if (found == stored.controlData.end() || !found->is_string()) {
            tables.push_back({{"name", name}, {"rows", nlohmann::ordered_json::array()}, {"missing", true}});
            continue;
        }
        // The rows include the header, so the first one sent is what an edit calls row 1.
        tables.push_back({{"name", name}, {"rows", TableText::Parse(found->get<std::string>()).rows}});
    }
    reply.json["tables"] = std::move(tables);
    return reply;
}

// Sets one cell and stores the result as the next control-data version, only if the game would
// take the whole control data at its start; a refused edit leaves the stored configuration as it was.
ConsoleReply ConsoleEditCell(const ConsoleRequest& request, const ConsoleContext& context) {
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object()) {
        return ConsoleReply::Error(400, "the body is not a JSON object");
    }
    for (const char* member : {"table", "value"}) {
        if (!body.contains(member) || !body[member].is_string()) {
            return ConsoleReply::Error(400,
                                       std::string("member \"") + member + "\" is missing or not a text");
        }
    }
    // Checked here so that the conversions to 64-bit numbers below cannot meet a wrong type.
    for (const char* member : {"row", "column"}) {
        if (!body.contains(member) || !body[member].is_number_integer()) {
            return ConsoleReply::Error(
                400, std::string("member \"") + member + "\" is missing or not a whole number");
        }
    }
    // Without the game's own check an edit could store tables the game refuses at its start.
    if (!context.setup.tablesRefusal) {
        return ConsoleReply::Error(
            503, "table edits are off: this service was started without the game's table check");
    }
    const std::string table = body["table"].get<std::string>();
    const int64_t row = body["row"].get<int64_t>();
    const int64_t column = body["column"].get<int64_t>();
    const std::string value = body["value"].get<std::string>();
    if (std::find(std::begin(kControlTableNames), std::end(kControlTableNames), table) ==
        std::end(kControlTableNames)) {
        return CellRefusal(table, row, column, "there is no control table \"" + table + "\"");
    }

    // Held until the version is recorded. If the read came before the lock, two edits could start
    // from the same configuration, and the second save would undo the first and reuse its version
    // number.
    std::lock_guard lock(context.editLock);
    auto read = ReadStoredTables(context);
    if (auto* error = std::get_if<ConsoleReply>(&read)) {
        return *error;
    }
    StoredTables stored = std::get<StoredTables>(std::move(read));
    if (!stored.controlData.contains(table) || !stored.controlData[table].is_string()) {
        return CellRefusal(table, row, column, "the control data has no table \"" + table + "\"");
    }
    TableText text = TableText::Parse(stored.controlData[table].get<std::string>());
    // Row 1 is the header, which names the columns the game looks for; it is not edited here.
    if (row < 2 || static_cast<std::size_t>(row) > text.rows.size()) {
        return CellRefusal(table, row, column,
                           "table \"" + table + "\" has no row " + std::to_string(row) +
                               " to edit (rows 2 to " + std::to_string(text.rows.size()) + ")");
    }
    // A reference into `text`, so the assignment below is what Join writes out.
    auto& cells = text.rows[static_cast<std::size_t>(row - 1)];
    // Column 1 is the row's key, by which the game finds the row.
    if (column < 2 || static_cast<std::size_t>(column) > cells.size()) {
        return CellRefusal(table, row, column,
                           "table \"" + table + "\", row " + std::to_string(row) + " has no column " +
                               std::to_string(column) + " to edit (columns 2 to " +
                               std::to_string(cells.size()) + ")");
    }
    // Made once the position is known to exist, for the two refusals that follow.
    const std::string cell = CellName(table, row, column, text);
    if (const auto fault = CellValueFault(value)) {
        return CellRefusal(table, row, column, cell + ": the value " + *fault);
    }
    // Changes only this call's copy, so a refusal after this point needs nothing undone.
    cells[static_cast<std::size_t>(column - 1)] = value;
    stored.controlData[table] = text.Join();
    // The check gets the very text that is stored below, not a second rendering of it.
    const std::string controlData = stored.controlData.dump();
    if (const auto refusal = context.setup.tablesRefusal(controlData)) {
        return CellRefusal(table, row, column, cell + ": the game would refuse these tables: " + *refusal);
    }
    stored.config["ControlData"] = controlData;
    // Must come before the dump, so that the saved text carries its own new version.
    stored.config["ControlDataVersion"] = NextVersion(VersionOf(stored.config));
    const std::string saved = stored.config.dump();
    // Saved before it is recorded: if saving throws, the version record gains no entry for tables
    // that were not stored.
    context.store.SaveConfiguration(context.appId, saved, context.nowMs);
    // The version is passed in its JSON form, so a text version keeps its quotes while a number is
    // plain digits.
    context.versions.Record(saved, stored.config["ControlDataVersion"].dump(), context.nowMs);
    ConsoleReply reply;
    reply.json["version"] = stored.config["ControlDataVersion"];
    reply.json["table"] = table;
    reply.json["row"] = row;
    reply.json["column"] = column;
    reply.json["value"] = value;
    return reply;
}

}  // namespace lumbra::server
