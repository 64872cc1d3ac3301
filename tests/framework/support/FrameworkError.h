#pragma once

#include <functional>
#include <string>

#include "framework/core/log/LuGameException.h"

namespace Vrel::testing {

// The message of the framework error `action` raises, or "(no error)" when it returns.
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const LuGameException& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace Vrel::testing
