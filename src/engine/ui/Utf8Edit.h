#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Edits of UTF-8 text one whole code point at a time, for text typed into a field.

// The number of code points in well-formed UTF-8 text.
std::size_t CodePointCount(std::string_view text);

// Appends the typeable characters of `typed` to `text` until `text` holds `limit` code points
// (0: no limit). Ill-formed sequences (stray continuation bytes, overlong forms, surrogates, a
// sequence cut short) and control characters (C0, DEL, C1) are dropped, so `text` stays
// well-formed whatever arrives. True when `text` changed.
bool AppendTyped(std::string& text, std::string_view typed, std::size_t limit);

// Removes the last code point of well-formed `text` (all its bytes). False when `text` is empty.
bool RemoveLastCodePoint(std::string& text);

// The first `limit` code points of `text`, its typeable characters only (0: no limit).
std::string TypeableText(std::string_view text, std::size_t limit);

}  // namespace engine
