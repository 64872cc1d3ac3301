#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace QuorexCloud {

// The deepest nesting of arrays and objects in `text`, brackets inside strings not counted. Reading
// JSON builds its tree without recursion, but copying, writing and destroying it recurse once per
// level, so text from outside is measured before it is parsed.
inline std::size_t JsonNestingDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace QuorexCloud
