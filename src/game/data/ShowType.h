#pragma once

#include <cstdint>

namespace lumbra {

// How a change of a stored value is shown on the main screen.
enum class ShowType : std::int32_t { Update = 0, Increase = 1, Nil = 2 };

}  // namespace lumbra
