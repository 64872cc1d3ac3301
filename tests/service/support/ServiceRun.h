#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "logevents/common/IocContainer.h"
#include "service/http/EngineWebRequestHttpClient.h"
#include "service/http/HttpUtility.h"
#include "service/session/Quorex.h"
#include "service/session/QuorexGlobalBehaviour.h"
#include "service/support/ReferenceServiceFixture.h"
#include "service/tasks/TimesTaskManager.h"

namespace QuorexCloud {

// What survives between runs of the game on one device: the data folder with the cache file
// and the key/value settings file.
class DeviceFolder {
  public:
    DeviceFolder() {
        mPath = std::filesystem::temp_directory_path() /
                ("quorex-session-" + std::to_string(::getpid()) + "-" + std::to_string(sCounter++));
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~DeviceFolder() { std::filesystem::remove_all(mPath); }
    DeviceFolder(const DeviceFolder&) = delete;
    DeviceFolder& operator=(const DeviceFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path CacheFile() const { return mPath / "QuorexCoreConfigKey.dat"; }
    std::filesystem::path SettingsFile() const { return mPath / "settings.db"; }

  private:
    static inline int sCounter = 0;
    std::filesystem::path mPath;
};

// One run of the game's service session: its own world (virtual clock), ticker, gateway and
// session object over the device folder, as a fresh process would have them.
class ServiceRun {
  public:
    ServiceRun(const DeviceFolder& folder, const std::string& baseUrl, std::string deviceId,
               int timeoutSeconds = 5)
        : mDeviceId(std::move(deviceId)),
          mStore(std::make_shared<engine::KeyValueStore>(folder.SettingsFile())),
          mHttp(std::make_shared<EngineWebRequestHttpClient>(
              mWeb, std::vector<std::shared_ptr<IHttpRequestHandler>>{}, Options(timeoutSeconds))),
          mQuorex(Settings(folder, baseUrl, mStore), Services()) {
        QuorexGlobalBehaviour::Attach(mWorld, mQuorex);
        mQuorex.AddOnInitialSuccessed(
            [this](const std::string& accountId) { Successes.push_back(accountId); });
    }
    ~ServiceRun() {
        // Let requests still on the wire finish, so no awaiting frame outlives the session: the web
        // client, destroyed after the session, would otherwise resume a retry inside a dead session.
        StepUntil([this] { return (!mInit || mInit->IsCompleted()) && mWeb.InFlight() == 0; }, 10.0);
        // The session put its storage in the process's container; a process that ends takes
        // the container with it, and so must a run, or the next run finds the settings locked.
        IocContainer::SetContainer(nullptr);
    }

    void StartInit(std::string configJson) {
        mInit.emplace(mQuorex.Init(TestCredentials::AppId, TestCredentials::AppKey, std::move(configJson)));
    }

    // Runs frames of 1/60 s of virtual time until `done` holds or `virtualSeconds` have passed.
    // Each frame also lets a little real time pass, for replies on the loopback to arrive.
    bool StepUntil(const std::function<bool()>& done, double virtualSeconds) {
        const auto realDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (double elapsed = 0; elapsed < virtualSeconds; elapsed += 1.0 / 60.0) {
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() > realDeadline) {
                ADD_FAILURE() << "no progress within 20 real seconds";
                return false;
            }
            mWeb.Pump();
            mWorld.Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    bool WaitForSuccess(double virtualSeconds = 30.0) {
        return StepUntil([this] { return !Successes.empty(); }, virtualSeconds);
    }
    void Step(double virtualSeconds) {
        StepUntil([] { return false; }, virtualSeconds);
    }

    Quorex& Session() { return mQuorex; }
    engine::World& World() { return mWorld; }
    double VirtualSeconds() const { return mWorld.GetClock().RealtimeSinceStartup(); }

    std::vector<std::string> Successes;

  private:
    static HttpRequestOptions Options(int timeoutSeconds) {
        HttpRequestOptions options;
        options.Timeout = timeoutSeconds;
        return options;
    }
    static QuorexSettings Settings(const DeviceFolder& folder, const std::string& baseUrl,
                                   std::shared_ptr<engine::KeyValueStore> store) {
        QuorexSettings settings;
        settings.Url = baseUrl;
        settings.SandboxUrl = baseUrl;
        settings.SigningPrefix = TestCredentials::SigningPrefix;
        settings.DataFolder = folder.Path();
        settings.Settings = std::move(store);
        return settings;
    }
    QuorexServices Services() {
        QuorexServices services;
        services.Http = &mHttp;
        services.Tasks = &mTasks;
        services.DeviceId = [this]() -> engine::Task<std::string> { co_return mDeviceId; };
        services.PlatformName = "Others";
        services.RandomSeed = 7;
        return services;
    }

    std::string mDeviceId;
    engine::World mWorld;
    engine::WebClient mWeb;
    std::shared_ptr<engine::KeyValueStore> mStore;
    TimesTaskManager mTasks;
    HttpUtility mHttp;
    Quorex mQuorex;
    std::optional<engine::Task<void>> mInit;
};

}  // namespace QuorexCloud
