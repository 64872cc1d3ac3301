/*
 * Reads JSON text into a tree of values and writes such a tree back as compact, pure ASCII text.
 * The reader makes one pass with a single position, recursing from value to container and back; a
 * structural fault sets a flag and jumps to the end of the text, so the open levels unwind and the
 * caller gets none. The writer visits the held kind of each value and appends to one shared
 * string. Objects keep their members in a vector and add a hash index of positions once they
 * outgrow a linear scan.
 */
#include "framework/core/json/MiJSON.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/HexDigit.h"

namespace Vrel {

// ---- object ----

MiJSONObject::MiJSONObject() = default;
// The special members are defaulted here and not in the class, because MiJSONMember is still
// incomplete where MiJSONObject is declared.
MiJSONObject::MiJSONObject(const MiJSONObject& other) = default;
MiJSONObject::MiJSONObject(MiJSONObject&& other) noexcept = default;
MiJSONObject& MiJSONObject::operator=(const MiJSONObject& other) = default;
MiJSONObject& MiJSONObject::operator=(MiJSONObject&& other) noexcept = default;
MiJSONObject::~MiJSONObject() = default;

std::size_t MiJSONObject::size() const {
    return mMembers.size();
}
// Iteration runs over the vector's own storage, so a Set that adds a member can invalidate these
// pointers, as well as those returned by Find.
const MiJSONMember* MiJSONObject::begin() const {
    return mMembers.data();
}
const MiJSONMember* MiJSONObject::end() const {
    return mMembers.data() + mMembers.size();
}

// Order counts: {"a":1,"b":2} and {"b":2,"a":1} are not equal. The index is derived data and is
// left out.
bool operator==(const MiJSONObject& a, const MiJSONObject& b) {
    return a.mMembers == b.mMembers;
}

// Stores positions, not pointers, so the index stays right when the vector reallocates or the
// object is copied.
void MiJSONObject::Reindex() {
    mIndex.clear();
    for (std::size_t i = 0; i < mMembers.size(); ++i) {
        mIndex.emplace(mMembers[i].key, i);
    }
}

// Up to eight members are scanned; from the ninth on the index is used. Members are never removed
// and keys are unique, so equal sizes are enough to tell that the index is current.
MiJSONValue* MiJSONObject::Find(std::string_view pKey) {
    if (mMembers.size() > kIndexFrom) {
        if (mIndex.size() != mMembers.size()) {
            Reindex();
        }
        auto found = mIndex.find(std::string(pKey));
        return found == mIndex.end() ? nullptr : &mMembers[found->second].value;
    }
    for (MiJSONMember& member : mMembers) {
        if (member.key == pKey) {
            return &member.value;
        }
    }
    return nullptr;
}

// A const lookup cannot rebuild the index, so it falls back to the scan when the sizes differ; the
// answer is the same, just slower.
const MiJSONValue* MiJSONObject::Find(std::string_view pKey) const {
    if (mMembers.size() > kIndexFrom && mIndex.size() == mMembers.size()) {
        auto found = mIndex.find(std::string(pKey));
        return found == mIndex.end() ? nullptr : &mMembers[found->second].value;
    }
    for (const MiJSONMember& member : mMembers) {
        if (member.key == pKey) {
            return &member.value;
        }
    }
    return nullptr;
}

// A key already present keeps its place: setting a, b and then a again leaves the order a, b.
void MiJSONObject::Set(std::string pKey, MiJSONValue pValue) {
    if (MiJSONValue* existing = Find(pKey)) {
        *existing = std::move(pValue);
        return;
    }
    // pKey is empty or unspecified after this move, so the index entry below takes its key from
    // the stored member.
    mMembers.push_back({std::move(pKey), std::move(pValue)});
    if (mMembers.size() > kIndexFrom) {
        // In an object grown from empty, the ninth member meets an empty index (0 + 1 is not 9)
        // and causes a full build; the tenth meets 9 + 1 = 10 and adds only its own entry.
        if (mIndex.size() + 1 == mMembers.size()) {
            mIndex.emplace(mMembers.back().key, mMembers.size() - 1);
        } else {
            Reindex();
        }
    }
}

// ---- value ----

namespace {
// One shared none that lives until the program ends, so the lookups below can return a reference
// on a miss and be chained, as in value["a"]["b"], without checks between the steps.
const MiJSONValue& NoneValue() {
    static const MiJSONValue sNone;
    return sNone;
}
}  // namespace

// A missing key and a member holding null look alike here; Find on the object tells them apart.
const MiJSONValue& MiJSONValue::operator[](std::string_view pKey) const {
    if (const Object* object = As<Object>()) {
        if (const MiJSONValue* found = object->Find(pKey)) {
            return *found;
        }
    }
    return NoneValue();
}

const MiJSONValue& MiJSONValue::operator[](std::size_t pIndex) const {
    if (const Array* array = As<Array>()) {
        if (pIndex < array->size()) {
            return (*array)[pIndex];
        }
    }
    return NoneValue();
}

// ---- reader ----

namespace {

// A fixed list, so the result does not depend on the locale. It also takes form feed and vertical
// tab, which standard JSON does not count as space.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Ends a bare word without consuming the character: in "12]" the word is 12 and the bracket is
// left for the array.
bool IsWordBreak(char c) {
    return IsSpace(c) || c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}

// The code point must be at most 0x10FFFF and no surrogate; the string reader replaces lone
// surrogates before calling. Example: 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Written in place of a lone surrogate when reading and of a malformed UTF-8 sequence when
// writing.
constexpr std::uint32_t kReplacement = 0xFFFD;

// Good for one document, since the position is never reset. It only views the text, which must
// outlive the reader.
class Reader {
  public:
    explicit Reader(std::string_view text) : mText(text) {}

    // Empty text and an unknown bare word also give none, but without setting mFailed.
    MiJSONValue Document() {
        MiJSONValue value = Value(0);
        return mFailed ? MiJSONValue() : value;
    }

  private:
    bool AtEnd() const { return mPos >= mText.size(); }
    // Has no bounds check, so AtEnd must have been ruled out first.
    char Peek() const { return mText[mPos]; }
    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek())) {
            ++mPos;
        }
    }

    // Chooses by the first character. A bare word that is neither a number, true nor false becomes
    // none without failing the document; null itself arrives that way, and [nul, 1] reads as none
    // and 1.
    MiJSONValue Value(int depth) {
        SkipSpace();
        if (AtEnd()) {
            return {};
        }
        const char c = Peek();
        if (c == '{' || c == '[') {
            // depth is the number of containers already open, so 512 nested levels are accepted
            // and the 513th fails the text.
            if (depth >= MiJSON::kMaxDepth) {
                return Fail();
            }
            ++mPos;
            return c == '{' ? Object(depth + 1) : Array(depth + 1);
        }
        if (c == '"') {
            ++mPos;
            return String();
        }
        // The word is empty when a character such as ':' or '}' stands here. The position then
        // does not move, which Array uses to detect a stray character.
        const std::string_view word = Word();
        if (c == '-' || (c >= '0' && c <= '9')) {
            return Number(word);
        }
        if (word == "true") {
            return true;
        }
        if (word == "false") {
            return false;
        }
        return {};
    }

    std::string_view Word() {
        const std::size_t start = mPos;
        while (!AtEnd() && !IsWordBreak(Peek())) {
            ++mPos;
        }
        return mText.substr(start, mPos - start);
    }

    // On Item the position rests on the item's first character, with space already skipped.
    enum class Next { Item, Closed, Broken };

    // Steps over space and separating commas inside an object or array. A closing `close` is
    // consumed; the text ending before it leaves the container broken.
    Next NextItem(char close) {
        while (true) {
            SkipSpace();
            if (AtEnd()) {
                return Next::Broken;
            }
            const char c = Peek();
            // Commas are skipped like space, so [1,,2,] and [1 2] both read as two elements.
            if (c == ',') {
                ++mPos;
                continue;
            }
            if (c == close) {
                ++mPos;
                return Next::Closed;
            }
            return Next::Item;
        }
    }

    // depth already counts this object and is handed on unchanged to its members. A repeated key
    // keeps its first place and takes the last value.
    MiJSONValue Object(int depth) {
        MiJSONObject object;
        while (true) {
            const Next next = NextItem('}');
            if (next == Next::Broken) {
                return Fail();
            }
            if (next == Next::Closed) {
                return object;
            }
            if (Peek() != '"') {
                return Fail();
            }
            ++mPos;
            // String returns a string on every path, even for an unclosed one, so the pointer from
            // As is never null here.
            std::string key = std::move(*String().As<std::string>());
            SkipSpace();
            if (AtEnd() || Peek() != ':') {
                return Fail();
            }
            ++mPos;
            MiJSONValue value = Value(depth);
            // The flag is tested and not the value, because none is also what a legitimate null
            // gives.
            if (mFailed) {
                return {};
            }
            object.Set(std::move(key), std::move(value));
        }
    }

    MiJSONValue Array(int depth) {
        MiJSONValue::Array array;
        while (true) {
            const Next next = NextItem(']');
            if (next == Next::Broken) {
                return Fail();
            }
            if (next == Next::Closed) {
                return array;
            }
            // Space was already skipped by NextItem, so any value that can be read moves the
            // position. Without this check a stray ':' would add none forever.
            const std::size_t before = mPos;
            MiJSONValue value = Value(depth);
            if (mFailed) {
                return {};
            }
            if (mPos == before) {
                // A stray ':' or '}' where a value belongs: nothing sensible follows.
                return Fail();
            }
            array.push_back(std::move(value));
        }
    }

    // After the opening quote; runs to the closing quote or the end of the text.
    MiJSONValue String() {
        std::string out;
        // A high surrogate waiting for its low half; 0 means there is none, as real ones start at
        // 0xD800. Whatever follows other than a low half turns it into the replacement character
        // through flushHigh.
        std::uint32_t pendingHigh = 0;
        auto flushHigh = [&] {
            if (pendingHigh) {
                AppendUtf8(out, kReplacement);
                pendingHigh = 0;
            }
        };
        while (!AtEnd()) {
            // Plain characters are copied a run at a time.
            const std::size_t runEnd = mText.find_first_of("\"\\", mPos);
            const std::size_t stop = runEnd == std::string_view::npos ? mText.size() : runEnd;
            if (stop > mPos) {
                flushHigh();
                out.append(mText.substr(mPos, stop - mPos));
                mPos = stop;
                continue;
            }
            // The run above was empty, so this character is a quote or a backslash.
            const char c = mText[mPos++];
            if (c == '"') {
                break;
            }
            // A backslash as the very last character of the text is dropped.
            if (AtEnd()) {
                break;
            }
            const char escape = mText[mPos++];
            if (escape == 'u') {
                std::uint32_t unit = 0;
                bool valid = mText.size() - mPos >= 4;
                for (std::size_t i = 0; valid && i < 4; ++i) {
                    const int digit = engine::HexDigitValue(mText[mPos + i]);
                    valid = digit >= 0;
                    unit = unit * 16 + static_cast<std::uint32_t>(digit);
                }
                if (!valid) {
                    flushHigh();
                    continue;
                }
                mPos += 4;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    // With two high halves in a row the first is replaced and the second starts
                    // waiting.
                    flushHigh();
                    pendingHigh = unit;
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    if (pendingHigh) {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        AppendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
                        pendingHigh = 0;
                    } else {
                        AppendUtf8(out, kReplacement);
                    }
                } else {
                    flushHigh();
                    AppendUtf8(out, unit);
                }
                continue;
            }
            flushHigh();
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(escape);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                // An unknown escape such as \q adds nothing: both the backslash and the letter are
                // lost.
                default:
                    break;
            }
        }
        // A high half still waiting at the end of the string has no partner any more.
        flushHigh();
        return out;
    }

    // Expects a word that starts with a digit or a minus. Without a point or exponent it becomes a
    // 64-bit integer, otherwise a real: 12 is an integer, 1e3 the real 1000.
    static MiJSONValue Number(std::string_view word) {
        const char* first = word.data();
        const char* last = word.data() + word.size();
        if (word.find_first_of(".eE") == std::string_view::npos) {
            std::int64_t integer = 0;
            const auto result = std::from_chars(first, last, integer);
            // The whole word must be used up and must fit, otherwise the result is 0: both 12abc
            // and 9223372036854775808 give 0.
            return (result.ec == std::errc() && result.ptr == last) ? integer : std::int64_t{0};
        }
        // Only digits, signs, a point and an exponent: from_chars would also take "inf" and "nan".
        if (word.find_first_not_of("0123456789+-.eE") != std::string_view::npos) {
            return 0.0;
        }
        double real = 0;
        const auto result = std::from_chars(first, last, real);
        // Overflow ends as zero too, so 1e999 reads as 0.0 and never as infinity.
        return (result.ec == std::errc() && result.ptr == last && std::isfinite(real)) ? real : 0.0;
    }

    std::string_view mText;
    std::size_t mPos = 0;
    // A structural fault anywhere (an unclosed or broken object or array, nesting too deep) makes
    // the whole text none: a half-read document would pass for a good one.
    MiJSONValue Fail() {
        mFailed = true;
        // Being at the end makes the loops of all open levels stop, so nothing more is read after
        // a fault.
        mPos = mText.size();
        return {};
    }

    bool mFailed = false;
};

// ---- writer ----

void WriteEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    auto unit = [&](std::uint32_t u) {
        out.append("\\u");
        out.push_back(kHex[(u >> 12) & 0xF]);
        out.push_back(kHex[(u >> 8) & 0xF]);
        out.push_back(kHex[(u >> 4) & 0xF]);
        out.push_back(kHex[u & 0xF]);
    };
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            switch (byte) {
                case '"':
                    out.append("\\\"");
                    break;
                case '\\':
                    out.append("\\\\");
                    break;
                case '\b':
                    out.append("\\b");
                    break;
                case '\f':
                    out.append("\\f");
                    break;
                case '\n':
                    out.append("\\n");
                    break;
                case '\r':
                    out.append("\\r");
                    break;
                case '\t':
                    out.append("\\t");
                    break;
                default:
                    // Control characters without a short form, and 127, go out as hex escapes.
                    if (byte >= 32 && byte <= 126) {
                        out.push_back(static_cast<char>(byte));
                    } else {
                        unit(byte);
                    }
            }
            continue;
        }
        // Decode one UTF-8 sequence; a malformed one is written as the replacement character.
        std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
        // The mask strips the length marker from the lead byte. For E2 82 AC it leaves 2, and the
        // loop below makes that 0x82 and then 0x20AC.
        std::uint32_t codePoint = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : byte & 0x1Fu;
        // The length is checked against the text first, so the loop cannot read past its end. Lead
        // bytes from 0xF5 on would lie above 0x10FFFF.
        bool valid = length != 0 && byte < 0xF5 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Smallest code point that needs each length, indexed by length. It rejects overlong
        // forms: C0 AF decodes to 0x2F, which is below 0x80.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && codePoint >= kSmallest[length] && codePoint <= 0x10FFFF &&
                !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        if (!valid) {
            unit(kReplacement);
            // Only one byte is skipped, so decoding can pick up again at the next good byte. A
            // text cut off after E2 82 yields two replacement characters.
            ++i;
            continue;
        }
        i += length;
        if (codePoint >= 0x10000) {
            // Splits what String joins: 0x1F600 leaves the offset 0xF600, which gives D83D and
            // DE00.
            const std::uint32_t offset = codePoint - 0x10000;
            unit(0xD800 + (offset >> 10));
            unit(0xDC00 + (offset & 0x3FF));
        } else {
            unit(codePoint);
        }
    }
    out.push_back('"');
}

// Each kind is formatted in its own type, because the shortest round-trip digits depend on it:
// 0.1f widened to double would print many more.
template <class Number>
void WriteNumber(std::string& out, Number value) {
    if constexpr (std::is_floating_point_v<Number>) {
        // JSON has no spelling for these; "null" keeps the text readable by any reader.
        if (!std::isfinite(value)) {
            out.append("null");
            return;
        }
    }
    // Room to spare: the longest 64-bit integer takes 20 characters and the longest shortest-form
    // double 24.
    char buffer[64];
    if constexpr (std::is_floating_point_v<Number>) {
        // From 1e15 on the shortest form can be all digits ("66666666666666670000"), which a reader
        // takes for a whole number that does not fit 64 bits, so 0: the exponent keeps it a real,
        // as the round-trip form does.
        if (std::abs(value) >= Number(1e15)) {
            const auto result =
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
            out.append(buffer, result.ptr);
            return;
        }
    }
    // A whole real below 1e15 is written without a point, so 3.0 becomes 3 and reads back as an
    // integer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Recurses through arrays and objects, appending to the same string, so no partial texts are built
// and joined.
void Write(std::string& out, const MiJSONValue& value) {
    std::visit(
        [&](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out.append("null");
            } else if constexpr (std::is_same_v<T, bool>) {
                out.append(held ? "true" : "false");
            } else if constexpr (std::is_same_v<T, std::string>) {
                WriteEscaped(out, held);
            } else if constexpr (std::is_same_v<T, MiJSONValue::Array>) {
                out.push_back('[');
                // The comma goes before every item but the first, so an empty array comes out as
                // [] and nothing trails.
                bool first = true;
                for (const MiJSONValue& item : held) {
                    if (!first) {
                        out.push_back(',');
                    }
                    first = false;
                    Write(out, item);
                }
                out.push_back(']');
            } else if constexpr (std::is_same_v<T, MiJSONObject>) {
                out.push_back('{');
                bool first = true;
                // Members come out in the order they were first set, so equal objects give equal
                // text.
                for (const MiJSONMember& member : held) {
                    if (!first) {
                        out.push_back(',');
                    }
                    first = false;
                    WriteEscaped(out, member.key);
                    out.push_back(':');
                    Write(out, member.value);
                }
                out.push_back('}');
            } else {
                // The remaining kinds are the signed and unsigned 64-bit integers, float and
                // double. An unsigned value above the signed range is written in full, but
                // Deserialize reads it as 0.
                WriteNumber(out, held);
            }
        },
        value.Raw());
}

}  // namespace

// The result holds its own copies of keys and strings, so the text may be released afterwards.
MiJSONValue MiJSON::Deserialize(std::string_view json) {
    return Reader(json).Document();
}

// A none value gives null, which Deserialize turns back into none.
std::string MiJSON::Serialize(const MiJSONValue& obj) {
    std::string out;
    Write(out, obj);
    return out;
}

}  // namespace Vrel
