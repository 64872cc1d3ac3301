/*
 * Finds the device id in steps: the remembered value, then the advertising id, then an identifier
 * read from or written to local storage. An empty string from one step means "try the next". A
 * storage failure reaches the caller and leaves nothing remembered, so the next call starts again.
 */
#include "logevents/common/DeviceIdProvider.h"

#include <exception>

#include "engine/crypto/Uuid.h"
#include "logevents/common/ILocalStorage.h"
#include "logevents/common/ILogger.h"
#include "logevents/common/IocContainer.h"

namespace QuorexCloud {

engine::Task<std::string> DeviceIdProvider::GetDeviceId() {
    if (mDeviceId) {
        co_return *mDeviceId;
    }
    std::string id = co_await AskAdvertisingId();
    if (id.empty()) {
        id = co_await UniqueIdentifier();
    }
    // Another caller may have finished while this one waited; the first answer stays.
    if (!mDeviceId) {
        mDeviceId = std::move(id);
    }
    co_return *mDeviceId;
}

engine::Task<std::string> DeviceIdProvider::AskAdvertisingId() {
    if (!mAdvertisingIdSource) {
        co_return std::string();
    }
    try {
        // Awaited inside the try so that a failure of the query itself is caught here and becomes
        // "no id".
        co_return co_await mAdvertisingIdSource();
    } catch (const std::exception& error) {
        if (const auto logger = IocContainer::Resolve<ILogger>()) {
            logger->LogWarning("Advertising id unavailable: {0}", error.what());
        }
    }
    co_return std::string();
}

engine::Task<std::string> DeviceIdProvider::UniqueIdentifier() {
    const auto storage = IocContainer::Resolve<ILocalStorage>();
    if (storage == nullptr) {
        // With no storage the id lasts only as long as the provider remembers it.
        co_return engine::NewUuidV4();
    }
    std::optional<std::string> stored = co_await storage->Get<std::string>(kUniqueIdentifierKey);
    if (stored && !stored->empty()) {
        co_return *stored;
    }
    std::string id = engine::NewUuidV4();
    co_await storage->Set(kUniqueIdentifierKey, id);
    // Saved before the id is handed out, so a caller does not receive a new id whose save has
    // failed.
    co_await storage->Save();
    co_return id;
}

}  // namespace QuorexCloud
