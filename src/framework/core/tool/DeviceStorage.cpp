/*
 * Gives the framework its key-value store, data folder and saver key, held in the process context.
 * A Binding swaps all three in and puts the former values back when it ends. With nothing bound,
 * Store falls back to memory while DataDir throws.
 */
#include "framework/core/tool/DeviceStorage.h"

#include <stdexcept>
#include <utility>

#include "engine/core/ProcessContext.h"
#include "engine/storage/KeyValueStore.h"

namespace Vrel {

DeviceStorage& DeviceStorage::Of() {
    return engine::ProcessContext::Current().Get<DeviceStorage>();
}

DeviceStorage::DeviceStorage() = default;
DeviceStorage::~DeviceStorage() = default;

DeviceStorage::Binding::Binding(std::shared_ptr<engine::KeyValueStore> pStore, std::filesystem::path pDataDir,
                                std::string pSaverKey) {
    DeviceStorage& storage = Of();
    mPreviousStore = std::exchange(storage.mStore, std::move(pStore));
    mPreviousDataDir = std::exchange(storage.mDataDir, std::move(pDataDir));
    mPreviousKey = std::exchange(storage.mSaverKey, std::move(pSaverKey));
}

// Nested bindings must end in reverse order of creation, or an older one's saved values would
// replace a newer one's. Find may give none, and then there is nothing to restore.
DeviceStorage::Binding::~Binding() {
    if (DeviceStorage* storage = engine::ProcessContext::Current().Find<DeviceStorage>()) {
        storage->mStore = std::move(mPreviousStore);
        storage->mDataDir = std::move(mPreviousDataDir);
        storage->mSaverKey = std::move(mPreviousKey);
    }
}

engine::KeyValueStore& DeviceStorage::Store() {
    if (mStore) {
        return *mStore;
    }
    // Made on first use and then kept, so values written while unbound are found again the next
    // time no store is bound.
    if (!mInMemory) {
        mInMemory = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::InMemory());
    }
    return *mInMemory;
}

const std::filesystem::path& DeviceStorage::DataDir() const {
    if (!mDataDir) {
        throw std::runtime_error(
            "no persistent data folder is bound to the framework (DeviceStorage::Binding)");
    }
    return *mDataDir;
}

}  // namespace Vrel
