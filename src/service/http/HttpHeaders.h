#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QuorexCloud {

// Request headers in the order they were added. A handful of entries per request, so a flat
// list beats a map, and keeping the order makes what goes on the wire easy to read in a log.
class HttpHeaders {
  public:
    using Entry = std::pair<std::string, std::string>;

    // Replaces the value of a header with exactly this name, or appends it.
    void Set(std::string_view name, std::string_view value);
    // Appends without looking for an existing entry; the caller has checked.
    void Add(std::string_view name, std::string_view value);
    // Exact, case-sensitive lookup; nullptr when absent.
    const std::string* Find(std::string_view name) const;
    // Whether a header of this name exists under any letter case, as HTTP treats names.
    bool ContainsIgnoringCase(std::string_view name) const;

    std::size_t Size() const { return mEntries.size(); }
    bool Empty() const { return mEntries.empty(); }
    void Clear() { mEntries.clear(); }
    void Reserve(std::size_t count) { mEntries.reserve(count); }
    std::vector<Entry>::const_iterator begin() const { return mEntries.begin(); }
    std::vector<Entry>::const_iterator end() const { return mEntries.end(); }

  private:
    std::vector<Entry> mEntries;
};

}  // namespace QuorexCloud
