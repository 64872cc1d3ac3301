#pragma once

#include <string>
#include <string_view>

#include "logevents/pipeline/EventParameters.h"

namespace QuorexCloud {

// The one matching rule for event-name patterns. A pattern ending in "_" selects every name
// that starts with it and the name equal to it without the "_"; any other pattern selects only
// the equal name. Comparisons are case-sensitive.
bool MatchesPrefixPattern(std::string_view pattern, std::string_view name);

// Renames `name` by the first key of `nameMap` that matches it. A plain key gives its value;
// a prefix key has every occurrence of itself replaced by value + "_", and a trailing "_" left by
// that is dropped, so "spin_start" → "s_start" and "spin_" → "s" under {"spin_": "s"}.
std::string MapName(const std::string& name, const StringMap& nameMap);

}  // namespace QuorexCloud
