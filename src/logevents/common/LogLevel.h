#pragma once

namespace QuorexCloud {

// The numeric values are part of the service configuration and stored settings.
enum class LogLevel : int {
    Trace = 0,
    Debug = 1,
    Information = 2,
    Warning = 3,
    Error = 4,
    Critical = 5,
    None = 6,
};

}  // namespace QuorexCloud
