#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

namespace sdk {

// An argument or result of a static method of the native plug-in: nothing (a void method),
// text, a 32-bit or a 64-bit integer, as the plug-in's methods declare them.
using NativeValue = std::variant<std::monostate, std::string, std::int32_t, std::int64_t>;

// A call the plug-in cannot take: an unknown class or method, or arguments of the wrong kinds.
class NativeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace sdk
