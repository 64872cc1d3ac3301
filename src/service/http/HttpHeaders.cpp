/*
 * Stores headers as a flat list searched from the front. Set and Find match names exactly and stop
 * at the first hit, while ContainsIgnoringCase folds letter case.
 */
#include "service/http/HttpHeaders.h"

#include <algorithm>
#include <cctype>

namespace QuorexCloud {

void HttpHeaders::Set(std::string_view name, std::string_view value) {
    for (Entry& entry : mEntries) {
        if (entry.first == name) {
            // Replacing in place keeps the header's position in the list.
            entry.second.assign(value);
            return;
        }
    }
    Add(name, value);
}

void HttpHeaders::Add(std::string_view name, std::string_view value) {
    mEntries.emplace_back(name, value);
}

// The pointer refers into the list, so adding or clearing entries can invalidate it.
const std::string* HttpHeaders::Find(std::string_view name) const {
    for (const Entry& entry : mEntries) {
        if (entry.first == name) {
            return &entry.second;
        }
    }
    return nullptr;
}

bool HttpHeaders::ContainsIgnoringCase(std::string_view name) const {
    const auto sameIgnoringCase = [name](const Entry& entry) {
        return std::equal(
            entry.first.begin(), entry.first.end(), name.begin(), name.end(),
            [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    };
    return std::any_of(mEntries.begin(), mEntries.end(), sameIgnoringCase);
}

}  // namespace QuorexCloud
