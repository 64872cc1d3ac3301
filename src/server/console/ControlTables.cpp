/*
 * Splits a table text into rows of cells and joins them back, remembering the line end style and
 * whether the last row was terminated. Quotes have no special meaning and Join escapes nothing, so
 * an edited cell must not contain a comma or a line end.
 */
#include "server/console/ControlTables.h"

namespace lumbra::server {

TableText TableText::Parse(std::string_view text) {
    TableText table;
    // A text without any line end counts as "\r\n", so rows added to it later are joined that way.
    table.lineEnd = text.find("\r\n") != std::string_view::npos || text.find('\n') == std::string_view::npos
                        ? "\r\n"
                        : "\n";
    table.endsWithLineEnd = text.ends_with('\n');
    std::size_t start = 0;
    // A final line end leaves start at text.size(), so it adds no empty row: "a,b\nc,\n" gives {a,
    // b} and {c, ""}. A blank line in between is kept as a row with one empty cell.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        std::vector<std::string> cells;
        std::size_t cellStart = 0;
        while (true) {
            const std::size_t comma = line.find(',', cellStart);
            cells.emplace_back(line.substr(
                cellStart, comma == std::string_view::npos ? std::string_view::npos : comma - cellStart));
            if (comma == std::string_view::npos) {
                break;
            }
            cellStart = comma + 1;
        }
        table.rows.push_back(std::move(cells));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return table;
}

std::string TableText::Join() const {
    std::string text;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t cell = 0; cell < rows[row].size(); ++cell) {
            text += (cell ? "," : "") + rows[row][cell];
        }
        // Between rows the line end is unconditional; after the last it depends on what Parse saw.
        if (row + 1 < rows.size() || endsWithLineEnd) {
            text += lineEnd;
        }
    }
    return text;
}

}  // namespace lumbra::server
