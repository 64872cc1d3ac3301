/*
 * Turns comma-separated text into numbered rows of string cells and reads checked whole numbers
 * from them. Parse has GetStringToConfig cut and clean the rows, then runs SplitCells on each; Int
 * and Ints convert cells later, on request. A bad cell ends in Fail, whose TableError names the
 * table, row, key and cell.
 */
#include "game/config/ConfigTable.h"

#include <charconv>

#include "game/config/TableError.h"

namespace lumbra {
namespace {

bool IsDropped(char c, bool deleteBlanks) {
    return c == '\n' || c == '\t' || c == '\r' || (deleteBlanks && c == ' ');
}

// Quotes have no special meaning, so each comma splits. Empty cells are kept: "5,,7," gives four
// cells, the second and last empty, and an empty row gives one empty cell.
std::vector<std::string> SplitCells(const std::string& row) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = row.find(',', start);
        if (comma == std::string::npos) {
            cells.push_back(row.substr(start));
            return cells;
        }
        cells.push_back(row.substr(start, comma - start));
        start = comma + 1;
    }
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

// Rows end at '\r'; the '\n' after it falls at the start of the next row and is dropped there. The
// first row is kept as it stands. With deleteBlanks, "id,name\r\n1, 20\r\n" gives "id,name",
// "1,20" and an empty last row.
std::vector<std::string> GetStringToConfig(std::string_view text, bool deleteBlanks) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (true) {
        const std::size_t cr = text.find('\r', start);
        const std::string_view piece =
            text.substr(start, cr == std::string_view::npos ? std::string_view::npos : cr - start);
        if (rows.empty()) {
            rows.emplace_back(piece);
        } else {
            std::string cleaned;
            cleaned.reserve(piece.size());
            for (char c : piece) {
                if (!IsDropped(c, deleteBlanks)) {
                    cleaned.push_back(c);
                }
            }
            rows.push_back(std::move(cleaned));
        }
        if (cr == std::string_view::npos) {
            return rows;
        }
        start = cr + 1;
    }
}

ConfigTable::ConfigTable(std::string name, std::vector<TableRow> rows)
    : mName(std::move(name)), mRows(std::move(rows)) {}

ConfigTable ConfigTable::Parse(std::string name, std::string_view text) {
    std::vector<TableRow> rows;
    std::size_t number = 0;
    for (const std::string& line : GetStringToConfig(text, true)) {
        rows.push_back(TableRow{++number, SplitCells(line)});
    }
    return ConfigTable(std::move(name), std::move(rows));
}

void ConfigTable::Fail(const TableRow& row, std::size_t cell, std::string_view problem) const {
    throw TableError("table \"" + mName + "\", row " + std::to_string(row.number) + " (key \"" + row.Key() +
                     "\"), cell " + std::to_string(cell) + ": " + std::string(problem));
}

std::int32_t ConfigTable::Int(const TableRow& row, std::size_t cell, const CellRange& range) const {
    if (cell >= row.cells.size()) {
        Fail(row, cell, "missing; the row has only " + std::to_string(row.cells.size()) + " cells");
    }
    std::string_view text = row.cells[cell];
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    // std::from_chars accepts no plus sign, so one is removed and "+7" reads as 7. "+-7" keeps its
    // plus and is refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An overflow passes this test: "3000000000" is consumed to its end and fails at the next
    // check, while "12x" stops at the x and fails here.
    if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size()) {
        Fail(row, cell, "\"" + row.cells[cell] + "\" is not a whole number");
    }
    if (error == std::errc::result_out_of_range) {
        Fail(row, cell, "\"" + row.cells[cell] + "\" does not fit in 32 bits");
    }
    if (value < range.min || value > range.max) {
        Fail(row, cell, std::to_string(value) + " is out of range: " + range.rule);
    }
    return value;
}

// Both ends are included, so cells 2 to 4 give three values. first must not exceed last, and one
// bad cell throws with no partial result.
std::vector<std::int32_t> ConfigTable::Ints(const TableRow& row, std::size_t first, std::size_t last,
                                            const CellRange& range) const {
    std::vector<std::int32_t> values;
    values.reserve(last - first + 1);
    for (std::size_t cell = first; cell <= last; ++cell) {
        values.push_back(Int(row, cell, range));
    }
    return values;
}

}  // namespace lumbra
