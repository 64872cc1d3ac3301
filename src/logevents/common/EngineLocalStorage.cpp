#include "logevents/common/EngineLocalStorage.h"

#include <stdexcept>

namespace QuorexCloud {

EngineLocalStorage::EngineLocalStorage(std::shared_ptr<engine::KeyValueStore> store)
    : mStore(std::move(store)) {
    if (mStore == nullptr) {
        throw std::invalid_argument("EngineLocalStorage needs a key/value store");
    }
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
    co_return mStore->GetString(key);
}

void EngineLocalStorage::ReportUnreadable(const std::string& key, const std::string& text,
                                          const std::string& message) {
    Logger().LogError("Local storage error, key:" + key + ", json:" + text + "\n error message:" + message);
}

}  // namespace QuorexCloud
