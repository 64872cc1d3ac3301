#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "sdk/native/NativePlugin.h"

namespace sdk {

// A handle on one class of the native plug-in, as the platform's Java class handles are: static
// methods called by name with typed arguments and a typed result.
class NativeClass {
  public:
    explicit NativeClass(std::string pClassName) : mClassName(std::move(pClassName)) {}
    const std::string& Name() const { return mClassName; }

    // R is void, std::string, std::int32_t or std::int64_t. A result of another kind is a
    // NativeError naming the method.
    template <class R, class... Args>
    R CallStatic(std::string_view pMethod, Args&&... pArguments) const {
        const std::array<NativeValue, sizeof...(Args)> arguments{
            NativeValue(std::forward<Args>(pArguments))...};
        NativeValue result = NativePlugin::Current().CallStatic(mClassName, pMethod, arguments);
        if constexpr (!std::is_void_v<R>) {
            if (R* value = std::get_if<R>(&result)) {
                return std::move(*value);
            }
            throw NativeError(mClassName + "." + std::string(pMethod) + ": answered a value of another kind");
        }
    }

  private:
    std::string mClassName;
};

}  // namespace sdk
