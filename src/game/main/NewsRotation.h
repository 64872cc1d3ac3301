#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumbra {

// Decides which news messages wait for the banner. Every fetch brings all of the service's
// current messages again, and the banner shows about six a minute, so a bounded queue that only
// takes what fits would show the first few for ever and never the rest. Here a full queue gives
// up the waiting message that was shown most recently for one that has gone longer unshown
// (never shown counts longest), so over a long session every message comes round. The message
// scrolling on the banner has already left the queue and is never touched.
class NewsRotation {
  public:
    explicit NewsRotation(std::size_t limit) : mLimit(limit) {}

    // Adds a fetch's messages, in order, to the waiting queue; a message waits there once.
    void Add(std::deque<std::string>& waiting, const std::vector<std::string>& fetched);
    // The banner has started to show `message`.
    void Shown(const std::string& message);

  private:
    // Order of the last showing; 0 for a message not shown (or forgotten).
    std::uint64_t LastShown(const std::string& message) const;

    std::size_t mLimit;
    std::uint64_t mShows = 0;
    // Only messages of the latest fetch or still waiting are remembered, so this stays as small
    // as the service's list.
    std::unordered_map<std::string, std::uint64_t> mLastShown;
};

}  // namespace lumbra
