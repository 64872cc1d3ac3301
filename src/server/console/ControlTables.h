#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumbra::server {

// The six control-data tables, in the order the game applies them.
inline constexpr std::string_view kControlTableNames[] = {"level",  "config", "slot",
                                                          "cannon", "box",    "wheel"};

// One table text as rows of cells, split the way the game reads it: rows at line ends, cells at
// commas; the first row is the header. Joined again, an unedited table gives back its own text.
struct TableText {
    std::vector<std::vector<std::string>> rows;
    std::string lineEnd = "\r\n";
    bool endsWithLineEnd = true;

    static TableText Parse(std::string_view text);
    std::string Join() const;
};

}  // namespace lumbra::server
