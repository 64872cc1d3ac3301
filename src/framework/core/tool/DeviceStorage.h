#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class KeyValueStore;
}

namespace Vrel {

// What the program hands the framework of the device it runs on: the engine's persistent
// key/value settings, the persistent data folder and the saver module's scrambling key. It lives
// in the process context beside the framework's runtime, so a Detach keeps it.
//
// Until a program binds a store, the settings live in memory only (tests and tools). Until it
// binds a data folder, anything that needs one (the savers) raises std::runtime_error saying so.
class DeviceStorage {
  public:
    // Main thread only.
    static DeviceStorage& Of();

    DeviceStorage();
    ~DeviceStorage();
    DeviceStorage(const DeviceStorage&) = delete;
    DeviceStorage& operator=(const DeviceStorage&) = delete;

    // Binds the program's store, folder and key for as long as it lives; the destructor puts back
    // what was bound before, so the store's file is let go when the program's run ends. Bindings
    // nest: one ends before the binding it replaced.
    class Binding {
      public:
        Binding(std::shared_ptr<engine::KeyValueStore> pStore, std::filesystem::path pDataDir,
                std::string pSaverKey);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

      private:
        std::shared_ptr<engine::KeyValueStore> mPreviousStore;
        std::optional<std::filesystem::path> mPreviousDataDir;
        std::string mPreviousKey;
    };

    engine::KeyValueStore& Store();
    const std::filesystem::path& DataDir() const;
    bool HasDataDir() const { return mDataDir.has_value(); }
    // Secret: never log it.
    const std::string& SaverKey() const { return mSaverKey; }

  private:
    std::shared_ptr<engine::KeyValueStore> mStore;
    std::unique_ptr<engine::KeyValueStore> mInMemory;
    std::optional<std::filesystem::path> mDataDir;
    std::string mSaverKey;
};

}  // namespace Vrel
