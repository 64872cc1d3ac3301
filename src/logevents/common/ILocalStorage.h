#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async/Task.h"

namespace QuorexCloud {

// Key/value storage of JSON records. Values are written as their JSON text and read back as
// the caller's type; a record that is missing, empty or unreadable comes back as nullopt.
// Records keep their members in declaration order, so T needs nlohmann's to_json / from_json
// for the order-keeping nlohmann::ordered_json. Reading goes by member name, so text stored in
// any other order still reads.
class ILocalStorage {
  public:
    virtual ~ILocalStorage() = default;

    template <class T>
    engine::Task<void> Set(std::string key, T value) {
        // Invalid UTF-8 in a string is replaced rather than failing the write.
        std::string text = nlohmann::ordered_json(value).dump(
            -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        co_await SetText(std::move(key), std::move(text));
    }

    template <class T>
    engine::Task<std::optional<T>> Get(std::string key) {
        std::string text = co_await GetText(key);
        if (text.empty()) {
            co_return std::nullopt;
        }
        std::optional<T> value;
        try {
            value = nlohmann::ordered_json::parse(text).template get<T>();
        } catch (const std::exception& error) {
            ReportUnreadable(key, text, error.what());
        }
        co_return value;
    }

    // Stores text that already is the JSON of a record, for a caller that keeps its records'
    // text rather than writing them all again each time.
    engine::Task<void> SetJsonText(std::string key, std::string text) {
        co_await SetText(std::move(key), std::move(text));
    }

    // For records kept one to a key under a common prefix: each key with its text, in byte order
    // of the keys, and the removal of several keys at once (all of them or, on a failure, none).
    virtual engine::Task<std::vector<std::pair<std::string, std::string>>> GetTextsWithPrefix(
        std::string prefix) = 0;
    virtual engine::Task<void> Remove(std::vector<std::string> keys) = 0;

    virtual engine::Task<void> Save() = 0;

  protected:
    virtual engine::Task<void> SetText(std::string key, std::string text) = 0;
    // The stored text, or "" when the key is absent.
    virtual engine::Task<std::string> GetText(std::string key) = 0;
    // Called when the text under `key` does not read as the requested type.
    virtual void ReportUnreadable(const std::string& key, const std::string& text,
                                  const std::string& message) = 0;
};

}  // namespace QuorexCloud
