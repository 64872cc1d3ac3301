/*
 * Decodes UTF-8 strictly through one shared walker, which reports each character or ill-formed
 * piece to a callback. DecodeUtf8 copies or replaces what is reported, and ToUtf16 turns it into
 * code units, so both replace exactly the same pieces. A non-zero length means the bytes are
 * already validated, and the callbacks rely on that.
 */
#include "framework/core/tool/Utf8Text.h"

#include <cstddef>
#include <cstdint>

namespace Vrel {
namespace {

constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

struct Utf8Lead {
    int continuations;  // -1: the byte cannot start a sequence
    std::uint8_t low;   // bounds of the first continuation byte
    std::uint8_t high;
};

// C0, C1 and everything from F5 up fall through to -1. The narrowed bounds after E0 and F0 refuse
// values that fit a shorter sequence. ED must be tested before the E1 to EF range that contains
// it.
Utf8Lead Utf8LeadOf(std::uint8_t pByte) {
    if (pByte >= 0xC2 && pByte <= 0xDF) {
        return {1, 0x80, 0xBF};
    }
    if (pByte == 0xE0) {
        return {2, 0xA0, 0xBF};
    }
    if (pByte == 0xED) {  // no surrogates
        return {2, 0x80, 0x9F};
    }
    if (pByte >= 0xE1 && pByte <= 0xEF) {
        return {2, 0x80, 0xBF};
    }
    if (pByte == 0xF0) {
        return {3, 0x90, 0xBF};
    }
    if (pByte >= 0xF1 && pByte <= 0xF3) {
        return {3, 0x80, 0xBF};
    }
    if (pByte == 0xF4) {  // nothing past U+10FFFF
        return {3, 0x80, 0x8F};
    }
    return {-1, 0, 0};
}

// Walks the text one character at a time: `pOnChar(begin, length)` for a well-formed one,
// `pOnChar(begin, 0)` for an ill-formed piece that reads as U+FFFD.
template <class OnChar>
void WalkUtf8(engine::ByteView pBytes, OnChar&& pOnChar) {
    const std::uint8_t* data = pBytes.data();
    const std::size_t size = pBytes.size();
    std::size_t i = 0;
    while (i < size) {
        if (data[i] < 0x80) {
            pOnChar(i, 1);
            ++i;
            continue;
        }
        const Utf8Lead lead = Utf8LeadOf(data[i]);
        if (lead.continuations < 0) {
            pOnChar(i, 0);
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        int seen = 0;
        std::uint8_t low = lead.low;
        std::uint8_t high = lead.high;
        // Only the first continuation byte has special bounds; later ones use 80 to BF. For E2 82
        // 41 the loop stops at 41, so E2 82 is one ill-formed piece and 41 is then read as 'A'.
        while (seen < lead.continuations && end < size && data[end] >= low && data[end] <= high) {
            ++end;
            ++seen;
            low = 0x80;
            high = 0xBF;
        }
        pOnChar(i, seen == lead.continuations ? end - i : 0);
        // The byte that broke the sequence is not skipped, because it may start a character of its
        // own.
        i = end;
    }
}

}  // namespace

std::string DecodeUtf8(engine::ByteView pBytes) {
    std::string text;
    text.reserve(pBytes.size());
    const char* chars = reinterpret_cast<const char*>(pBytes.data());
    WalkUtf8(pBytes, [&](std::size_t pBegin, std::size_t pLength) {
        if (pLength == 0) {
            text += kUtf8Replacement;
        } else {
            text.append(chars + pBegin, pLength);
        }
    });
    return text;
}

std::u16string ToUtf16(std::string_view pText) {
    std::u16string units;
    units.reserve(pText.size());
    const engine::ByteView bytes(pText);
    const std::uint8_t* data = bytes.data();
    WalkUtf8(bytes, [&](std::size_t pBegin, std::size_t pLength) {
        if (pLength == 0) {
            units.push_back(u'\uFFFD');
            return;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. ASCII
        // is taken whole, since the same formula would drop its bit 6.
        std::uint32_t code = pLength == 1 ? data[pBegin] : data[pBegin] & (0xFFu >> (pLength + 1));
        for (std::size_t k = 1; k < pLength; ++k) {
            code = (code << 6) | (data[pBegin + k] & 0x3Fu);
        }
        // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, which gives D83D and
        // DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    });
    return units;
}

}  // namespace Vrel
