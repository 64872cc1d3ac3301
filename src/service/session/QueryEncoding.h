#pragma once

#include <string>
#include <string_view>

namespace QuorexCloud {

// Percent-encodes a query value: every byte outside A-Z a-z 0-9 "-" "_" "." "~" becomes %XX, so
// ids and service data can never add parameters or change the path. A value made only of those
// characters comes out unchanged.
std::string EscapeQueryValue(std::string_view value);

}  // namespace QuorexCloud
