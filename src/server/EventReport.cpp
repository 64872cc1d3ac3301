/*
 * Counts the stored events by name and by account and formats the counts as plain text.
 * ReadEventReport opens the database read-only and runs two grouped queries through Counts;
 * FormatEventReport needs only the resulting struct, and passes each key through Printable on its
 * way out.
 */
#include "server/EventReport.h"

#include <filesystem>

#include "server/Database.h"

namespace lumbra::server {
namespace {

// Expects a query with the key in column 0 and the count in column 1. A NULL key, which GROUP BY
// gathers into one group, gets the placeholder.
std::vector<EventCount> Counts(Database& database, std::string_view sql) {
    std::vector<EventCount> counts;
    auto query = database.Prepare(sql);
    while (query.Step()) {
        counts.push_back({query.OptionalText(0).value_or("(no account)"), query.Integer(1)});
    }
    return counts;
}

// Names and ids came from clients: control characters are shown escaped, so a stored name cannot
// drive the terminal the report is read on.
std::string Printable(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // As a signed char, a byte of 0x80 or more would be negative and pass for a control
        // character; unsigned, UTF-8 text goes through unchanged. The escape byte 0x1b becomes
        // \x1b, from its high half 1 and low half b.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

EventReport ReadEventReport(const std::string& databasePath) {
    std::error_code error;
    if (databasePath.empty() || !std::filesystem::is_regular_file(databasePath, error)) {
        throw DatabaseError("no service database at '" + databasePath + "'");
    }
    Database database(databasePath, Database::Access::ReadOnly);
    EventReport report;
    // SQLite reads the file lazily, so a file that is no database, or lacks the events table, may
    // fail only at the first query.
    try {
        report.byName = Counts(database,
                               "SELECT event_name, COUNT(*) FROM events GROUP BY event_name "
                               "ORDER BY COUNT(*) DESC, event_name");
        report.byAccount = Counts(database,
                                  "SELECT account_id, COUNT(*) FROM events GROUP BY account_id "
                                  "ORDER BY COUNT(*) DESC, account_id");
    } catch (const DatabaseError& failure) {
        throw DatabaseError("'" + databasePath + "' is not a service database: " + failure.what());
    }
    // Each event falls into exactly one name group, so this list alone gives the total; adding the
    // account list would count events twice.
    for (const EventCount& count : report.byName) {
        report.total += count.count;
    }
    return report;
}

std::string FormatEventReport(const EventReport& report) {
    std::string text = "events: " + std::to_string(report.total) + "\n";
    for (const auto& [title, counts] :
         {std::pair{"per event name", &report.byName}, std::pair{"per account", &report.byAccount}}) {
        text += std::string(title) + ":\n";
        for (const EventCount& count : *counts) {
            text += "  " + std::to_string(count.count) + "\t" + Printable(count.key) + "\n";
        }
    }
    return text;
}

}  // namespace lumbra::server
