/*
 * Turns marked-up text into coloured runs in three passes over shared scratch storage. Tokenize
 * cuts the source into text and tag tokens that are index ranges, MatchTags marks the tags that
 * pair up, and the last pass keeps a stack of colours while a RunWriter appends text under the top
 * one. The passes must run in that order, since a tag left unmarked is written out as ordinary
 * text. Old runs are set aside before the result is rebuilt, and their strings are taken up again
 * by the new runs.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cstdint>

#include "engine/core/HexDigit.h"

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

// The names a Unity-style rich-text colour tag understands.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},     {"blue", 0x0000ffff},    {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},   {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},    {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff}, {"navy", 0x000080ff},      {"olive", 0x808000ff},   {"orange", 0xffa500ff},
    {"purple", 0x800080ff}, {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},  {"teal", 0x008080ff},
    {"white", 0xffffffff},  {"yellow", 0xffff00ff},
}};

// The red byte is the highest and alpha the lowest: 0xffa500ff gives 1, 165/255 (about 0.65), 0
// and 1.
Color FromRgba(std::uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 16) & 0xff) / 255.0f, static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgba & 0xff) / 255.0f};
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

using TokenKind = RichTextScratch::Kind;
using Token = RichTextScratch::Token;

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

bool StartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    // `at` must not be past the end of the text, because the unsigned subtraction would wrap to a
    // huge length.
    return text.size() - at >= prefix.size() && EqualsIgnoringCase(text.substr(at, prefix.size()), prefix);
}

// A tag at `at`, or nothing when the '<' there starts no colour tag.
std::optional<Token> ReadTag(std::string_view text, std::size_t at) {
    if (StartsWithIgnoringCase(text, at, kClose)) {
        return Token{TokenKind::Close, at, at + kClose.size()};
    }
    if (!StartsWithIgnoringCase(text, at, kOpen)) {
        return std::nullopt;
    }
    const std::size_t valueBegin = at + kOpen.size();
    // The value runs to the first '>' whatever lies between, so in "<color=<color=red>" the outer
    // attempt reads "<color=red" as its colour and fails. Tokenize then moves on one character at
    // a time and finds the inner tag.
    const std::size_t close = text.find('>', valueBegin);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = text.substr(valueBegin, close - valueBegin);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    const std::optional<Color> color = ParseColorName(value);
    if (!color) {
        return std::nullopt;
    }
    return Token{TokenKind::Open, at, close + 1, *color};
}

void Tokenize(std::string_view text, std::vector<Token>& tokens) {
    std::size_t textBegin = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // "a<color=red>b</color>" becomes Text 0 to 1, Open 1 to 12, Text 12 to 13 and Close
            // 13 to 21. The text gathered so far has to be pushed before the tag to keep the
            // tokens in source order.
            if (std::optional<Token> tag = ReadTag(text, i)) {
                if (i > textBegin) {
                    tokens.push_back({TokenKind::Text, textBegin, i});
                }
                tokens.push_back(*tag);
                i = tag->end;
                textBegin = i;
                continue;
            }
        }
        ++i;
    }
    if (textBegin < text.size()) {
        tokens.push_back({TokenKind::Text, textBegin, text.size()});
    }
}

// Pairs each </color> with the nearest open tag before it; whatever is left unpaired is text.
void MatchTags(std::vector<Token>& tokens, std::vector<std::size_t>& open) {
    open.clear();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Open) {
            open.push_back(i);
        } else if (tokens[i].kind == TokenKind::Close && !open.empty()) {
            // In "<color=red>a<color=blue>b</color>" the close pairs with blue, so the red tag
            // stays unmatched and is shown as written.
            tokens[open.back()].matched = true;
            tokens[i].matched = true;
            open.pop_back();
        }
    }
}

// Keeps the current line number across Append calls, so one writer has to serve a whole parse.
class RunWriter {
  public:
    RunWriter(std::vector<TextRun>& runs, std::vector<TextRun>& unused) : mRuns(runs), mUnused(unused) {}

    void Append(std::string_view piece, const std::vector<Color>& colors) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t newline = piece.find('\n', start);
            AppendToLine(piece.substr(start, newline - start), colors);
            if (newline == std::string_view::npos) {
                return;
            }
            ++mLine;
            start = newline + 1;
        }
    }

  private:
    void AppendToLine(std::string_view piece, const std::vector<Color>& colors) {
        if (piece.empty()) {
            return;
        }
        const bool tagged = !colors.empty();
        const Color color = tagged ? colors.back() : Color{};
        if (!mRuns.empty()) {
            TextRun& last = mRuns.back();
            // Neighbouring pieces that look the same are joined, so an unmatched tag ends up in
            // one run with the text around it. The tagged flag is compared too, because an
            // untagged run takes its colour from elsewhere even if the stored colours are equal.
            if (last.line == mLine && last.tagged == tagged && last.color == color) {
                last.text.append(piece);
                return;
            }
        }
        AppendReusedRun(mRuns, mUnused, piece, mLine, tagged, color);
    }

    std::vector<TextRun>& mRuns;
    std::vector<TextRun>& mUnused;
    int mLine = 0;
};

}  // namespace

void AppendReusedRun(std::vector<TextRun>& runs, std::vector<TextRun>& unused, std::string_view text,
                     int line, bool tagged, Color color) {
    if (unused.empty()) {
        runs.push_back({std::string(text), line, tagged, color});
        return;
    }
    TextRun& run = runs.emplace_back(std::move(unused.back()));
    unused.pop_back();
    // Assigning into the moved string, rather than replacing it, is what keeps its storage in use.
    // The other fields still hold the old run's values and must all be overwritten.
    run.text.assign(text);
    run.line = line;
    run.tagged = tagged;
    run.color = color;
}

std::optional<Color> ParseColorName(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        std::uint32_t rgba = 0;
        for (char c : hex) {
            const int digit = HexDigitValue(c);
            if (digit < 0) {
                return std::nullopt;
            }
            // Eight digits of four bits fill the 32-bit value exactly, which the length check
            // above guarantees is the most that can arrive. Six digits get an opaque alpha below:
            // "#ff8000" becomes 0xff8000ff.
            rgba = (rgba << 4) | static_cast<std::uint32_t>(digit);
        }
        if (hex.size() == 6) {
            rgba = (rgba << 8) | 0xff;
        }
        return FromRgba(rgba);
    }
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoringCase(named.name, value)) {
            return FromRgba(named.rgba);
        }
    }
    return std::nullopt;
}

void ParseRichText(std::string_view text, std::vector<TextRun>& runs) {
    // With a scratch of its own, this call can reuse the strings of the old runs but keeps no
    // storage for the next call.
    RichTextScratch scratch;
    ParseRichText(text, runs, scratch);
}

// `text` must not view a string held in `runs` or `scratch`, as those strings are moved and
// overwritten while it is still being read.
void ParseRichText(std::string_view text, std::vector<TextRun>& runs, RichTextScratch& scratch) {
    // Last first, so that each run is given back the string it had before.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        scratch.unused.push_back(std::move(*run));
    }
    runs.clear();
    std::vector<Token>& tokens = scratch.tokens;
    tokens.clear();
    Tokenize(text, tokens);
    MatchTags(tokens, scratch.open);
    std::vector<Color>& colors = scratch.colors;
    colors.clear();
    RunWriter writer(runs, scratch.unused);
    for (const Token& token : tokens) {
        const std::string_view source = text.substr(token.begin, token.end - token.begin);
        if (token.kind == TokenKind::Text || !token.matched) {
            writer.Append(source, colors);
        } else if (token.kind == TokenKind::Open) {
            colors.push_back(token.color);
        } else {
            // The stack cannot be empty here: a matched close has its matched open earlier in the
            // list. In "<color=red>a<color=blue>b</color>c</color>" this pop brings red back for
            // "c".
            colors.pop_back();
        }
    }
    // Room to take every run back on the next parse, made now while parsing allocates anyway: the
    // second parse of a text, the first with runs to take back, would otherwise allocate, and a
    // label first given its second value much later (a pooled one) would allocate then.
    scratch.unused.reserve(scratch.unused.size() + runs.size());
}

}  // namespace engine
