#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/WebClient.h"
#include "logevents/MemoryLocalStorage.h"
#include "logevents/common/DependencyContainer.h"
#include "logevents/common/EngineLogger.h"
#include "logevents/common/IocContainer.h"
#include "service/http/EngineWebRequestHttpClient.h"
#include "service/http/HttpUtility.h"
#include "service/reporting/QuorexLogEventReporter.h"
#include "service/session/Quorex.h"
#include "service/session/ServiceClock.h"
#include "service/signing/QuorexSignatureHttpRequestHandler.h"
#include "service/support/ReferenceServiceFixture.h"
#include "service/tasks/TimesTaskManager.h"

namespace QuorexCloud {

// One run of a reporter over a loopback service: its own web client, gateway and ticker on a
// clock the test moves. The storage outlives runs, as the device's settings do.
class ReporterRig {
  public:
    explicit ReporterRig(std::string baseUrl, std::shared_ptr<ILocalStorage> storage =
                                                  std::make_shared<testing_support::MemoryLocalStorage>())
        : mBaseUrl(std::move(baseUrl)), mStorage(std::move(storage)) {
        IocContainer::SetContainer(std::make_shared<DependencyContainer>());
        IocContainer::RegisterInstance<ILogger, EngineLogger>(std::make_shared<EngineLogger>());
        // Signed as the session signs, so the reference service takes the uploads.
        mHttp.AddHttpRequestHandler(std::make_shared<QuorexSignatureHttpRequestHandler>(
            TestCredentials::AppId, TestCredentials::AppKey, Quorex::Version, TestCredentials::SigningPrefix,
            [] { return ServiceClock::UtcNowMilliseconds(); }));
    }
    ~ReporterRig() {
        if (mReporter) {
            mReporter->Detach();
        }
        mWeb.reset();
        IocContainer::SetContainer(nullptr);
    }

    QuorexLogEventReporter& Start(std::vector<std::string> names) {
        LogEventSource source;
        source.AppId = [] { return std::string("app-1"); };
        source.AccountId = [this] { return Account; };
        source.BaseUrl = [this] { return mBaseUrl; };
        source.EventTime = [this] { return 1'700'000'000'000 + now; };
        source.LocalTime = [this] { return 1'700'003'600'000 + now; };
        mReporter = std::make_shared<QuorexLogEventReporter>(std::move(names), mStorage, mHttp, mTasks,
                                                             std::move(source));
        // The pipeline's common stage, as the session registers it: no whitelist, no maps.
        (void)mReporter->Initialize({}, {}, {});
        EXPECT_TRUE(mReporter->Init().IsCompleted());
        return *mReporter;
    }

    void Log(const std::string& name, EventParameters parameters = {}) {
        auto task = mReporter->LogEvent(name, std::make_shared<EventParameters>(std::move(parameters)));
        EXPECT_TRUE(task.IsCompleted());
    }

    // Moves the clock in steps of `stepMs`, ticking and pumping replies, until `done` holds or
    // `virtualMs` have passed; replies get generous real time to arrive.
    bool RunUntil(const std::function<bool()>& done, std::int64_t virtualMs, std::int64_t stepMs = 20) {
        const auto realDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (std::int64_t elapsed = 0; elapsed <= virtualMs; elapsed += stepMs) {
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() > realDeadline) {
                ADD_FAILURE() << "no progress within 30 real seconds";
                return false;
            }
            mTasks.TickFromHost();
            mWeb->Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            now += stepMs;
        }
        return done();
    }
    void Run(std::int64_t virtualMs, std::int64_t stepMs = 20) {
        RunUntil([] { return false; }, virtualMs, stepMs);
    }
    // Pumps replies without moving the clock until `done` holds.
    bool Await(const std::function<bool()>& done) { return RunUntil(done, 20000, 1); }

    QuorexLogEventReporter& Reporter() { return *mReporter; }
    std::shared_ptr<ILocalStorage> Storage() const { return mStorage; }

    std::int64_t now = 0;
    std::string Account;

  private:
    static HttpRequestOptions Options() {
        HttpRequestOptions options;
        options.Timeout = 10;
        return options;
    }

    std::string mBaseUrl;
    std::shared_ptr<ILocalStorage> mStorage;
    std::unique_ptr<engine::WebClient> mWeb = std::make_unique<engine::WebClient>();
    TimesTaskManager mTasks{[this] { return now; }};
    HttpUtility mHttp{std::make_shared<EngineWebRequestHttpClient>(
        *mWeb, std::vector<std::shared_ptr<IHttpRequestHandler>>{}, Options())};
    std::shared_ptr<QuorexLogEventReporter> mReporter;
};

}  // namespace QuorexCloud
