#pragma once

#include <string_view>

namespace sdk::crash {

// The build this program came from: the source tree's git commit (with "-dirty" when it had
// uncommitted changes), or "unknown" when it was built outside a checkout. Defined by a source the
// build generates (cmake/BuildId.cmake).
std::string_view BuildId();

}  // namespace sdk::crash
