#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/replay/ReplayFolder.h"
#include "server/ReferenceService.h"

// What recording costs and how fast a recording replays. An autoplayed session against the
// reference service in this process, headless, with and without --record: the main thread's CPU
// time per frame of each ("main-thread us/frame"; target: recording adds at most 2 %, measured
// against the headless frame, far cheaper than a displayed one). Then the replay of a recorded hour of game
// time, headless ("hour replay seconds"; target: seconds, not the hour). Run by scripts/bench in
// the release build; the machine's load moves these figures, so read them with it.

namespace {

using namespace lumbra;

std::string Assets() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
}

double MainThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One session of `seconds` of game time: the main thread's CPU seconds (where the frames and the
// recording run; the service's threads and the wait for its replies are left out, so the
// machine's load moves it little) and the frames.
struct Session {
    double cpuSeconds = 0;
    std::int64_t frames = 0;
};

Session Play(const std::filesystem::path& dataDir, int seconds, const std::string* recordFile) {
    engine::ProcessContext context;
    std::vector<std::string> args{"--headless", "--autoplay", "--quit-after", std::to_string(seconds),
                                  "--seed",     "11"};
    if (recordFile != nullptr) {
        args.push_back("--record");
        args.push_back(*recordFile);
    }
    GameCommandLine line = ParseGameCommandLine(args);
    line.dataDir = dataDir.string();
    line.assetsDir = Assets();
    GameLaunch launch = ResolveGameLaunch(line);
    server::ServiceSettings service;
    service.appId = launch.settings.appId;
    service.appKey = launch.settings.appKey;
    service.signingPrefix = launch.settings.signingPrefix;
    service.configPath = launch.paths.AssetFile("Config/Trovana.json").string();
    service.databasePath = (dataDir / "reference-service.db").string();
    server::ReferenceService reference(service);
    reference.Start();
    launch.settings.serviceUrl = reference.BaseUrl();
    GameData::ResetInstance();
    Session session;
    const double start = MainThreadSeconds();
    RunGame(line, launch, nullptr,
            [&](engine::World& world) { session.frames = world.GetClock().FrameCount(); });
    session.cpuSeconds = MainThreadSeconds() - start;
    GameData::ResetInstance();
    return session;
}

void SessionFrames(benchmark::State& state, bool recorded) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    double cpu = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const ReplayFolder folder;
        const std::string file = (folder.Path() / "session.rec").string();
        const Session session = Play(folder.Path() / "data", 600, recorded ? &file : nullptr);
        cpu += session.cpuSeconds;
        frames += session.frames;
    }
    state.counters["main-thread us/frame"] = cpu * 1e6 / static_cast<double>(frames);
}

void BM_AutoplaySessionFrames(benchmark::State& state) {
    SessionFrames(state, false);
}
void BM_AutoplaySessionFramesRecorded(benchmark::State& state) {
    SessionFrames(state, true);
}
BENCHMARK(BM_AutoplaySessionFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AutoplaySessionFramesRecorded)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReplayOfAnHour(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    const ReplayFolder folder;
    const std::string file = (folder.Path() / "hour.rec").string();
    Play(folder.Path() / "data", 3600, &file);
    bool matched = true;
    for (auto _ : state) {
        engine::ProcessContext context;
        GameCommandLine line = ParseGameCommandLine({"--replay", file});
        line.assetsDir = Assets();
        GameData::ResetInstance();
        const ReplayOutcome outcome = ReplayGame(line);
        matched = matched && outcome.Matches();
        GameData::ResetInstance();
    }
    state.counters["matched"] = matched ? 1 : 0;
    state.counters["recording KB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
}
BENCHMARK(BM_ReplayOfAnHour)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
