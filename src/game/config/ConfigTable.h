#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumbra {

// One row of a comma-separated control-data table; cell 0 is the row key.
struct TableRow {
    std::size_t number = 0;  // 1-based position in the table, for error messages
    std::vector<std::string> cells;

    const std::string& Key() const { return cells.front(); }
};

// Splits a table's text into rows at carriage returns. Rows after the first lose line feeds, tabs
// and carriage returns, and spaces too when `deleteBlanks` is set; the first row is kept as it is.
std::vector<std::string> GetStringToConfig(std::string_view text, bool deleteBlanks);

// The values a cell may hold, and how to say so when it holds another.
struct CellRange {
    std::int32_t min;
    std::int32_t max;
    const char* rule;  // "a count is 0 or more"
};

inline constexpr CellRange kAnyNumber{INT32_MIN, INT32_MAX, "any whole number"};
inline constexpr CellRange kCount{0, INT32_MAX, "a count is 0 or more"};
inline constexpr CellRange kWeight{0, INT32_MAX, "a weight is 0 or more"};
inline constexpr CellRange kLimit{1, INT32_MAX, "a limit is more than 0"};
inline constexpr CellRange kSpread{0, 1000, "a spread is 0 to 1000 thousandths"};
inline constexpr CellRange kLevelCode{4001, 4012, "a level is 4001 to 4012"};
inline constexpr CellRange kSlotSymbol{1001, 1007, "a slot symbol is 1001 to 1007"};
inline constexpr CellRange kWheelPrize{4001, 4013, "a wheel prize is 4001 to 4013"};
// Each card of a level is a record the player keeps; more than this is a typing error, not a design.
inline constexpr CellRange kCardCount{0, 100, "a level has 0 to 100 cards"};

// A parsed table with cell readers that fail with a TableError naming the table, row, key and cell
// instead of reading past the end of a short row.
class ConfigTable {
  public:
    static ConfigTable Parse(std::string name, std::string_view text);

    const std::string& Name() const { return mName; }
    const std::vector<TableRow>& Rows() const { return mRows; }

    // Cell `cell` of `row` as a decimal 32-bit integer (surrounding white space allowed) inside
    // `range`; a value outside it is a TableError that names the cell and the rule.
    std::int32_t Int(const TableRow& row, std::size_t cell, const CellRange& range) const;
    // Cells first..last (inclusive) as integers, in order.
    std::vector<std::int32_t> Ints(const TableRow& row, std::size_t first, std::size_t last,
                                   const CellRange& range) const;
    // Names a row in a TableError, for faults found after the cells were read.
    [[noreturn]] void Fail(const TableRow& row, std::size_t cell, std::string_view problem) const;

  private:
    ConfigTable(std::string name, std::vector<TableRow> rows);

    std::string mName;
    std::vector<TableRow> mRows;
};

}  // namespace lumbra
