#pragma once

#include <memory>

#include "engine/storage/KeyValueStore.h"
#include "logevents/common/BrevonBase.h"
#include "logevents/common/ILocalStorage.h"

namespace QuorexCloud {

// Local storage in the engine's key/value settings: each record is a string setting holding
// its JSON text. Every operation completes at once; a storage failure faults the task.
class EngineLocalStorage : public BrevonBase, public ILocalStorage {
  public:
    explicit EngineLocalStorage(std::shared_ptr<engine::KeyValueStore> store);

    engine::Task<std::vector<std::pair<std::string, std::string>>> GetTextsWithPrefix(
        std::string prefix) override;
    engine::Task<void> Remove(std::vector<std::string> keys) override;
    engine::Task<void> Save() override;

  protected:
    engine::Task<void> SetText(std::string key, std::string text) override;
    engine::Task<std::string> GetText(std::string key) override;
    void ReportUnreadable(const std::string& key, const std::string& text,
                          const std::string& message) override;

  private:
    std::shared_ptr<engine::KeyValueStore> mStore;
};

}  // namespace QuorexCloud
