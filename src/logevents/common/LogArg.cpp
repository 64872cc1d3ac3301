/*
 * Turns a "{0}"-style format and its arguments into text: FormatText scans the format once from
 * left to right and lets the chosen LogArg append itself to the output. Inserted text is not
 * scanned again, so braces inside an argument come out unchanged.
 */
#include "logevents/common/LogArg.h"

#include <charconv>

namespace QuorexCloud {

void LogArg::AppendTo(std::string& out) const {
    struct Appender {
        std::string& out;
        void operator()(std::string_view text) const { out.append(text); }
        void operator()(std::int64_t value) const { out.append(std::to_string(value)); }
        void operator()(std::uint64_t value) const { out.append(std::to_string(value)); }
        void operator()(bool value) const { out.append(value ? "True" : "False"); }
        // to_chars writes the shortest text that reads back as the same double, whatever the
        // locale: 0.1 gives "0.1". Such text needs at most 24 characters, so the buffer suffices.
        void operator()(double value) const {
            char buffer[32];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            out.append(buffer, result.ptr);
        }
    };
    std::visit(Appender{out}, mValue);
}

std::string FormatText(std::string_view format, std::span<const LogArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Doubled braces are tested before placeholders: with argument 7, "{{0}}" gives "{0}" and
        // "{{{0}}}" gives "{7}".
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            i += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = format.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                std::size_t index = 0;
                const char* first = format.data() + i + 1;
                const char* last = format.data() + close;
                const auto parsed = std::from_chars(first, last, index);
                // The whole text between the braces must be an index in range, so "{0:x}", "{-1}"
                // or "{2}" with two arguments falls through and is copied character by character.
                if (parsed.ec == std::errc() && parsed.ptr == last && index < args.size()) {
                    args[index].AppendTo(out);
                    i = close + 1;
                    continue;
                }
            }
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace QuorexCloud
