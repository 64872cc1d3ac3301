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

// A parsed table with cell readers that fail with a TableError naming the table, row, key and cell
// instead of reading past the end of a short row.
class ConfigTable {
  public:
    static ConfigTable Parse(std::string name, std::string_view text);

    const std::string& Name() const { return mName; }
    const std::vector<TableRow>& Rows() const { return mRows; }

    // Cell `cell` of `row` as a decimal 32-bit integer (surrounding white space allowed).
    std::int32_t Int(const TableRow& row, std::size_t cell) const;
    // Cells first..last (inclusive) as integers, in order.
    std::vector<std::int32_t> Ints(const TableRow& row, std::size_t first, std::size_t last) const;

  private:
    ConfigTable(std::string name, std::vector<TableRow> rows);
    [[noreturn]] void Fail(const TableRow& row, std::size_t cell, std::string_view problem) const;

    std::string mName;
    std::vector<TableRow> mRows;
};

}  // namespace lumbra
