// The server event reporter: appending with the queue written to the settings database on every
// append (at the queue depths a session reaches: a pass's worth, and the service away a while),
// and uploads of whole queues to the reference service on loopback, below, at and above the
// largest request (500 events), so 1,000 events go in two requests.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/web/WebClient.h"
#include "logevents/common/EngineLocalStorage.h"
#include "server/ReferenceService.h"
#include "service/http/EngineWebRequestHttpClient.h"
#include "service/http/HttpUtility.h"
#include "service/reporting/QuorexLogEventReporter.h"
#include "service/session/ServiceClock.h"
#include "service/signing/QuorexSignatureHttpRequestHandler.h"
#include "service/tasks/TimesTaskManager.h"

namespace {

using namespace QuorexCloud;

// The signer in Rig and the service settings in BM_UploadOnLoopback are both built from these
// three values, so a change here reaches both sides of the signature check.
constexpr const char* kAppId = "1234567890123456789";
constexpr const char* kAppKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kPrefix = "BENCHX";

// A folder named after the process id, so two bench processes running at once do not share a
// settings file. It is removed with all its contents on destruction.
struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lumbra-bench-reporter-" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
};

// A reporter over a real settings file; its ticker is never run, so nothing uploads by itself.
struct Rig {
    // Members are destroyed in reverse order, so the folder has to come first: the reporter and
    // the store are let go before the directory under them is deleted.
    Folder folder;
    std::shared_ptr<engine::KeyValueStore> store =
        std::make_shared<engine::KeyValueStore>(folder.path / "settings.db");
    engine::WebClient web;
    HttpUtility http{std::make_shared<EngineWebRequestHttpClient>(web)};
    TimesTaskManager tasks{[] { return std::int64_t{0}; }};
    // Only a starting value. The reporter's source reads this member through a lambda at each
    // call, so BM_UploadOnLoopback can assign the real address after the reporter is built.
    std::string baseUrl = "http://127.0.0.1:9/";
    std::shared_ptr<QuorexLogEventReporter> reporter;

    Rig() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        http.AddHttpRequestHandler(std::make_shared<QuorexSignatureHttpRequestHandler>(
            kAppId, kAppKey, "0.0.6", kPrefix, [] { return ServiceClock::UtcNowMilliseconds(); }));
        Restart();
    }
    // Runs before any member is destroyed, so the reporter detaches while http and tasks still
    // exist. The pointer is never null here because the constructor calls Restart.
    ~Rig() { reporter->Detach(); }

    // Replaces the reporter with a new one over an emptied queue. The old one is detached first,
    // then the stored rows under the waiting list's key prefix are deleted, and only then is the
    // new one built on the same store, so no events from an earlier run are left for it to find.
    void Restart() {
        if (reporter) {
            reporter->Detach();
        }
        std::vector<std::string> keys;
        for (auto& row : store->StringsWithPrefix(QuorexLogEventReporter::logEventWaitingListKey)) {
            keys.push_back(std::move(row.first));
        }
        store->DeleteKeys(keys);
        LogEventSource source;
        source.AppId = [] { return std::string(kAppId); };
        source.AccountId = [] { return std::string("1234567890123456"); };
        // Captures this, so the Rig must stay where it was built for as long as the reporter
        // lives.
        source.BaseUrl = [this] { return baseUrl; };
        source.EventTime = [] { return ServiceClock::UtcNowMilliseconds(); };
        source.LocalTime = [] { return ServiceClock::LocalNowMilliseconds(); };
        reporter = std::make_shared<QuorexLogEventReporter>(std::vector<std::string>{"spin_"},
                                                            std::make_shared<EngineLocalStorage>(store), http,
                                                            tasks, std::move(source));
        (void)reporter->Initialize({}, {}, {});
        (void)reporter->Init();
    }

    void Append() {
        auto parameters = std::make_shared<EventParameters>();
        (*parameters)["level"] = "12";
        (*parameters)["controlDataVersion"] = "4";
        (*parameters)["organic"] = "False";
        (*parameters)["abGroups"] = R"([{"Name":"ButtonColor","Value":"blue"}])";
        (void)reporter->LogEvent("spin_start", std::move(parameters));
    }
};

// Appends onto a queue already `depth` events deep (stored, as after the service was away),
// up to kAppendWindow more before the queue is built again.
constexpr std::size_t kAppendWindow = 1000;

void BM_QueueAppendWithPersistence(benchmark::State& state) {
    Rig rig;
    const auto depth = static_cast<std::size_t>(state.range(0));
    // Builds the starting queue through the same Append that is timed. The loop ends only because
    // each append lengthens the waiting list.
    const auto refill = [&] {
        rig.Restart();
        while (rig.reporter->WaitingList().size() < depth) {
            rig.Append();
        }
    };
    refill();
    for (auto _ : state) {
        // Keeps the measured depth within a band. For Arg(16) the timed appends run from 16 up to
        // 1,016 events, then the queue is rebuilt at 16 with the clock stopped.
        if (rig.reporter->WaitingList().size() >= depth + kAppendWindow) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        rig.Append();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueAppendWithPersistence)->Arg(16)->Arg(1000)->Arg(10000);

void BM_UploadOnLoopback(benchmark::State& state) {
    Rig rig;
    lumbra::server::ServiceSettings settings;
    settings.appId = kAppId;
    settings.appKey = kAppKey;
    settings.signingPrefix = kPrefix;
    settings.configJson =
        R"({"Id":1,"AppId":1234567890123456789,"ControlData":"a\n1\n","ControlDataVersion":1})";
    lumbra::server::ReferenceService service(settings);
    service.Start();
    // The address is asked for after Start and set before the first upload, which reads it through
    // the source's lambda.
    rig.baseUrl = service.BaseUrl();
    const auto events = static_cast<std::size_t>(state.range(0));
    std::int64_t failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration uploads a fresh queue of exactly the given length, and building it is
        // left out of the time.
        rig.Restart();
        for (std::size_t i = 0; i < events; ++i) {
            rig.Append();
        }
        state.ResumeTiming();
        auto upload = rig.reporter->Upload();
        // The upload advances only while this thread pumps the web client, so the loop both drives
        // and times it.
        while (!upload.IsCompleted()) {
            rig.web.Pump();
        }
        // Events still waiting after the task completes mean the upload did not get through. This
        // counts iterations, not events, so a sound run reports 0.
        failures += rig.reporter->WaitingList().empty() ? 0 : 1;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events));
    state.counters["failures"] = static_cast<double>(failures);
}
// Real time, because this thread's CPU time would miss the work of the service's own threads.
BENCHMARK(BM_UploadOnLoopback)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
