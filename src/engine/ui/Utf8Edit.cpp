/*
 * Edits UTF-8 text by whole code points. Typed input passes a strict decoder, then a
 * control-character filter, and its bytes are copied unchanged. Counting and removal do not
 * decode: they recognise continuation bytes by their top two bits, so they rely on the text
 * already being well-formed.
 */
#include "engine/ui/Utf8Edit.h"

#include <cstdint>

namespace engine {
namespace {

// The length of the well-formed sequence at `at` and its code point; 0 when none starts there.
std::size_t Utf8EditSequence(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, since a sequence cut short would run past the
    // view.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(at + k) & 0x3F);
    }
    // `least` catches overlong forms: C1 81 decodes to 0x41, below the two-byte minimum of 0x80,
    // so it is refused.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    codePoint = value;
    return length;
}

bool Utf8EditControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

std::size_t CodePointCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

bool AppendTyped(std::string& text, std::string_view typed, std::size_t limit) {
    std::size_t count = CodePointCount(text);
    bool changed = false;
    std::size_t at = 0;
    while (at < typed.size() && (limit == 0 || count < limit)) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8EditSequence(typed, at, codePoint);
        if (length == 0) {
            // Skipping one byte, not a guessed length, lets decoding resume at a good character
            // right after a broken lead byte.
            ++at;
            continue;
        }
        if (!Utf8EditControl(codePoint)) {
            text.append(typed.substr(at, length));
            ++count;
            changed = true;
        }
        at += length;
    }
    return changed;
}

bool RemoveLastCodePoint(std::string& text) {
    if (text.empty()) {
        return false;
    }
    std::size_t at = text.size() - 1;
    // Backs over continuation bytes to the lead: for "a" followed by E2 82 AC, `at` goes 3, 2, 1
    // and the erase leaves "a".
    while (at > 0 && (static_cast<std::uint8_t>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    text.erase(at);
    return true;
}

std::string TypeableText(std::string_view text, std::size_t limit) {
    std::string kept;
    AppendTyped(kept, text, limit);
    return kept;
}

}  // namespace engine
