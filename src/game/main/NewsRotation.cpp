/*
 * Stamps each showing with a rising counter and uses those stamps to decide which waiting message
 * gives way. The caller holds the queue and must report showings through Shown; without them every
 * stamp stays 0 and a full queue never changes.
 */
#include "game/main/NewsRotation.h"

#include <algorithm>
#include <unordered_set>

namespace lumbra {

std::uint64_t NewsRotation::LastShown(const std::string& message) const {
    const auto found = mLastShown.find(message);
    return found != mLastShown.end() ? found->second : 0;
}

void NewsRotation::Add(std::deque<std::string>& waiting, const std::vector<std::string>& fetched) {
    if (mLimit == 0) {
        return;
    }
    for (const std::string& message : fetched) {
        if (std::find(waiting.begin(), waiting.end(), message) != waiting.end()) {
            continue;
        }
        if (waiting.size() < mLimit) {
            waiting.push_back(message);
            continue;
        }
        // The first of the most recently shown, so equals give way in queue order.
        auto latest = waiting.begin();
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if (LastShown(*it) > LastShown(*latest)) {
                latest = it;
            }
        }
        // With waiting stamps 3 and 7, a message stamped 5 replaces the 7, while one stamped 9 is
        // left out.
        if (LastShown(*latest) > LastShown(message)) {
            waiting.erase(latest);
            waiting.push_back(message);
        }
    }
    const std::unordered_set<std::string> current(fetched.begin(), fetched.end());
    // A message forgotten here counts as never shown if it comes back.
    std::erase_if(mLastShown, [&](const auto& entry) {
        return !current.contains(entry.first) &&
               std::find(waiting.begin(), waiting.end(), entry.first) == waiting.end();
    });
}

void NewsRotation::Shown(const std::string& message) {
    // Counting up first makes the first stamp 1, which keeps 0 free for messages not shown.
    mLastShown[message] = ++mShows;
}

}  // namespace lumbra
