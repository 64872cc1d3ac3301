#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace QuorexCloud {

// One value for a "{0}"-style placeholder. It only refers to text, so building the
// argument list costs nothing when the line is filtered out; the text must outlive the call.
class LogArg {
  public:
    LogArg(std::string_view text) : mValue(text) {}
    LogArg(const std::string& text) : mValue(std::string_view(text)) {}
    LogArg(const char* text) : mValue(std::string_view(text == nullptr ? "" : text)) {}
    LogArg(bool value) : mValue(value) {}
    LogArg(double value) : mValue(value) {}
    template <class Integer>
    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> && std::is_signed_v<Integer>)
        LogArg(Integer value)
        : mValue(static_cast<std::int64_t>(value)) {}
    template <class Integer>
    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> && std::is_unsigned_v<Integer>)
        LogArg(Integer value)
        : mValue(static_cast<std::uint64_t>(value)) {}

    void AppendTo(std::string& out) const;

  private:
    std::variant<std::string_view, std::int64_t, std::uint64_t, double, bool> mValue;
};

// Replaces "{N}" with the N-th argument; "{{" and "}}" stand for single braces. A placeholder
// with no matching argument is kept as written, so a bad format never loses the line.
std::string FormatText(std::string_view format, std::span<const LogArg> args);

}  // namespace QuorexCloud
