/*
 * Stands in for real local storage in tests, keeping the texts in an ordered map that a test can
 * read and change directly. The operations are coroutines without a suspension point of their own.
 */
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "logevents/common/BrevonBase.h"
#include "logevents/common/ILocalStorage.h"

namespace QuorexCloud::testing_support {

// Local storage in a map, with a switch that makes every operation fail.
class MemoryLocalStorage : public BrevonBase, public ILocalStorage {
  public:
    std::map<std::string, std::string> texts;
    // Counts the calls of Save that succeeded. Writes reach the map at once, so a test can tell a
    // changed text from a saved one.
    int saves = 0;
    bool failing = false;

    engine::Task<std::vector<std::pair<std::string, std::string>>> GetTextsWithPrefix(
        std::string prefix) override {
        ThrowIfFailing();
        std::vector<std::pair<std::string, std::string>> found;
        // The keys are sorted, so those sharing a prefix lie side by side from lower_bound on and
        // the first mismatch ends the search. An empty prefix matches every key.
        for (auto entry = texts.lower_bound(prefix);
             entry != texts.end() && entry->first.compare(0, prefix.size(), prefix) == 0; ++entry) {
            found.emplace_back(entry->first, entry->second);
        }
        co_return found;
    }
    engine::Task<void> Remove(std::vector<std::string> keys) override {
        ThrowIfFailing();
        for (const std::string& key : keys) {
            texts.erase(key);
        }
        co_return;
    }
    engine::Task<void> Save() override {
        ThrowIfFailing();
        ++saves;
        co_return;
    }

  protected:
    engine::Task<void> SetText(std::string key, std::string text) override {
        ThrowIfFailing();
        texts[key] = text;
        co_return;
    }
    engine::Task<std::string> GetText(std::string key) override {
        ThrowIfFailing();
        const auto found = texts.find(key);
        // A missing key reads as an empty string, just like a stored empty text.
        co_return found == texts.end() ? std::string() : found->second;
    }
    void ReportUnreadable(const std::string& key, const std::string&, const std::string& message) override {
        Logger().LogError("unreadable " + key + ": " + message);
    }

  private:
    void ThrowIfFailing() const {
        if (failing) {
            throw std::runtime_error("storage offline");
        }
    }
};

}  // namespace QuorexCloud::testing_support
