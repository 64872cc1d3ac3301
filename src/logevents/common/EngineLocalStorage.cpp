#include "logevents/common/EngineLocalStorage.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace QuorexCloud {
namespace {

constexpr int kMaxAsideCopies = 100;

// A record that cannot be read is about to be replaced by whoever asked for it (a new device id,
// a fresh session record): its bytes go to "<key>.damaged" (then .2, ...) first, unless the same
// bytes are already kept there, so reading it twice keeps one copy.
std::optional<std::string> KeepAside(engine::KeyValueStore& store, const std::string& key) {
    const auto kind = store.KindOf(key);
    const auto text =
        kind == engine::KeyValueStore::ValueKind::String ? store.TryGetString(key) : std::nullopt;
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
        const std::string name = key + ".damaged" + (copy == 1 ? "" : "." + std::to_string(copy));
        const auto held = store.KindOf(name);
        if (!held) {
            store.CopyKey(key, name);
            return name;
        }
        if (held == kind && text && held == engine::KeyValueStore::ValueKind::String &&
            store.TryGetString(name) == text) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace

EngineLocalStorage::EngineLocalStorage(std::shared_ptr<engine::KeyValueStore> store)
    : mStore(std::move(store)) {
    if (mStore == nullptr) {
        throw std::invalid_argument("EngineLocalStorage needs a key/value store");
    }
}

engine::Task<std::vector<std::pair<std::string, std::string>>> EngineLocalStorage::GetTextsWithPrefix(
    std::string prefix) {
    co_return mStore->StringsWithPrefix(prefix);
}

engine::Task<void> EngineLocalStorage::Remove(std::vector<std::string> keys) {
    mStore->DeleteKeys(keys);
    co_return;
}

engine::Task<void> EngineLocalStorage::Save() {
    mStore->Save();
    co_return;
}

engine::Task<void> EngineLocalStorage::SetText(std::string key, std::string text) {
    mStore->SetString(key, text);
    co_return;
}

engine::Task<std::string> EngineLocalStorage::GetText(std::string key) {
    const auto kind = mStore->KindOf(key);
    if (kind && *kind != engine::KeyValueStore::ValueKind::String) {
        // Reads as absent (the store has said which key and kinds), so it will be written over.
        const auto aside = KeepAside(*mStore, key);
        Logger().LogError("Local storage error, key:" + key + " is not a text; " +
                          (aside ? "it is kept as " + *aside : "there is no room to keep it aside"));
        co_return std::string();
    }
    co_return mStore->GetString(key);
}

void EngineLocalStorage::ReportUnreadable(const std::string& key, const std::string& text,
                                          const std::string& message) {
    const auto aside = KeepAside(*mStore, key);
    Logger().LogError(
        "Local storage error, key:" + key + ", json:" + text + "\n error message:" + message +
        (aside ? "; the text is kept as " + *aside : "; there is no room to keep the text aside"));
}

}  // namespace QuorexCloud
