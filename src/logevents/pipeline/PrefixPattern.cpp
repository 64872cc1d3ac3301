/*
 * Matches event names against patterns and renames them. MapName walks the map in iteration order
 * and stops at the first key MatchesPrefixPattern accepts, so that order decides between
 * overlapping keys; a name that no key matches comes back unchanged.
 */
#include "logevents/pipeline/PrefixPattern.h"

namespace QuorexCloud {

bool MatchesPrefixPattern(std::string_view pattern, std::string_view name) {
    if (!pattern.empty() && pattern.back() == '_') {
        return name.starts_with(pattern) || name == pattern.substr(0, pattern.size() - 1);
    }
    return name == pattern;
}

std::string MapName(const std::string& name, const StringMap& nameMap) {
    for (const auto& [key, value] : nameMap) {
        if (!MatchesPrefixPattern(key, name)) {
            continue;
        }
        // The empty test guards back(); an empty key can get here only with an empty name.
        if (key.empty() || key.back() != '_') {
            return value;
        }
        if (name.size() < key.size()) {
            // The bare name of a prefix pattern ("spin" for "spin_") is renamed like the
            // prefix itself, as the trailing-"_" trimming intends.
            return value;
        }
        std::string mapped;
        mapped.reserve(name.size() + 8);
        const std::string replacement = value + "_";
        std::size_t from = 0;
        // The search runs over the original name, so inserted text is not scanned again:
        // "spin_bonus_spin_x" under "spin_" → "s" gives "s_bonus_s_x".
        for (std::size_t at = name.find(key); at != std::string::npos; at = name.find(key, from)) {
            mapped.append(name, from, at - from);
            mapped.append(replacement);
            from = at + key.size();
        }
        mapped.append(name, from, std::string::npos);
        if (!mapped.empty() && mapped.back() == '_') {
            mapped.pop_back();
        }
        return mapped;
    }
    return name;
}

}  // namespace QuorexCloud
