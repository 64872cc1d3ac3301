#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/replay/ReplayFolder.h"
#include "server/ReferenceService.h"

// What recording costs and how fast a recording replays. An autoplayed session against the
// reference service in this process, headless, with and without --record: the main thread's CPU
// time per frame of each ("unrecorded us/frame", "recorded us/frame", "overhead %"; target:
// recording adds at most 2 %, measured against the headless frame, far cheaper than a displayed
// one). Then the replay of a recorded hour of game time, headless ("hour replay seconds"; target:
// seconds, not the hour). Run by scripts/bench in the release build; the machine's load moves
// these figures, so read them with it.
//
// Timings on a loaded machine cannot settle a 2 % difference, so the recording's share is also
// counted in instructions, in the release build:
//   valgrind --tool=callgrind --callgrind-out-file=cg.out build-release/bench/bench_session_replay
//       --benchmark_filter='BM_AutoplaySession/recorded:1'      (one command line)
//   callgrind_annotate --inclusive=yes cg.out | grep -E 'RunGame|SessionRecorder::|PlayerDigestWatch'
// The recording's share is the inclusive count of SessionRecorder::LateUpdate, Finish, Start and
// OnReply and of the store's write listener (the PlayerDigestWatch lambda), over the program's
// total and over RunGame (the frames). Three sessions of 600 s, seed 11 (the sessions differ a
// little from run to run, the service's replies coming at other frames):
//   frame lines built as JSON trees: 168 M of 5.49 G (3.05 %; 3.2 % of RunGame), FrameLine 25.3 M
//   frame lines written as text:     148 M of 5.49 G (2.7 %; 2.8 % of RunGame), FrameLine 6.2 M
// Then the frames themselves grew cheaper, so the same recorder weighed more:
//   entries' digests combined in key order:  149 M of 3.98 G (3.75 %; 4.0 % of RunGame),
//                                             combining them (PlayerDigestWatch::Combine) 59.0 M
//   entries' digests summed:                  90 M of 3.85 G (2.34 %; 2.5 % of RunGame),
//                                             the sum (DigestSum::Hex 2.1 M, the adds inside Keep) under 4 M
// Nearly all that is left is SHA-256 over the values that changed (PlayerDigester::EntryDigest,
// 58 M). These are counts of valgrind's CPU: natively OpenSSL may hash with the CPU's SHA
// instructions, which would make the share smaller, but that is not measured here.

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

// Sessions with and without recording, taken in turns so that the machine's load, which drifts
// over seconds, falls on both alike; the overhead is the median of the pairs' differences.
void BM_RecordingCost(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    constexpr int kSessionSeconds = 600;
    double plainCpu = 0;
    double recordedCpu = 0;
    std::int64_t plainFrames = 0;
    std::int64_t recordedFrames = 0;
    std::vector<double> overheads;
    for (auto _ : state) {
        const ReplayFolder folder;
        const std::string file = (folder.Path() / "session.rec").string();
        // Which goes first changes from pair to pair, so that neither gains by its place.
        const bool plainFirst = overheads.size() % 2 == 0;
        Session plain;
        Session recorded;
        if (plainFirst) {
            plain = Play(folder.Path() / "plain", kSessionSeconds, nullptr);
        }
        recorded = Play(folder.Path() / "recorded", kSessionSeconds, &file);
        if (!plainFirst) {
            plain = Play(folder.Path() / "plain", kSessionSeconds, nullptr);
        }
        plainCpu += plain.cpuSeconds;
        plainFrames += plain.frames;
        recordedCpu += recorded.cpuSeconds;
        recordedFrames += recorded.frames;
        const double plainPerFrame = plain.cpuSeconds / static_cast<double>(plain.frames);
        const double recordedPerFrame = recorded.cpuSeconds / static_cast<double>(recorded.frames);
        overheads.push_back((recordedPerFrame - plainPerFrame) / plainPerFrame * 100.0);
    }
    std::sort(overheads.begin(), overheads.end());
    state.counters["unrecorded us/frame"] = plainCpu * 1e6 / static_cast<double>(plainFrames);
    state.counters["recorded us/frame"] = recordedCpu * 1e6 / static_cast<double>(recordedFrames);
    state.counters["overhead %"] = overheads[overheads.size() / 2];
    state.counters["frames/session"] =
        static_cast<double>(recordedFrames) / static_cast<double>(overheads.size());
}
BENCHMARK(BM_RecordingCost)->Unit(benchmark::kMillisecond)->Iterations(10);

// One kind of session at a time, for a profiler to compare (perf stat, callgrind).
void BM_AutoplaySession(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    const bool recorded = state.range(0) != 0;
    double cpu = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const ReplayFolder folder;
        const std::string file = (folder.Path() / "session.rec").string();
        const Session session = Play(folder.Path() / "data", 600, recorded ? &file : nullptr);
        cpu += session.cpuSeconds;
        frames += session.frames;
    }
    state.counters[recorded ? "recorded us/frame" : "unrecorded us/frame"] =
        cpu * 1e6 / static_cast<double>(frames);
}
BENCHMARK(BM_AutoplaySession)
    ->ArgName("recorded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// An hour of autoplay recorded, then replayed headless: the wall seconds a replay takes, and
// whether it came out the same (a replay that stops early or differs is no figure).
void BM_ReplayOfAnHour(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    constexpr int kHour = 3600;
    const ReplayFolder folder;
    const std::string file = (folder.Path() / "hour.rec").string();
    const Session recorded = Play(folder.Path() / "data", kHour, &file);
    double seconds = 0;
    std::int64_t framesPlayed = 0;
    for (auto _ : state) {
        engine::ProcessContext context;
        GameCommandLine line = ParseGameCommandLine({"--replay", file});
        line.assetsDir = Assets();
        GameData::ResetInstance();
        const auto start = std::chrono::steady_clock::now();
        const ReplayOutcome outcome = ReplayGame(line);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        GameData::ResetInstance();
        if (!outcome.Matches() || outcome.framesPlayed < recorded.frames) {
            state.SkipWithError(("the hour did not replay the same: " + outcome.summary).c_str());
            return;
        }
        framesPlayed = outcome.framesPlayed;
    }
    state.counters["hour replay seconds"] = seconds / static_cast<double>(state.iterations());
    state.counters["frames replayed"] = static_cast<double>(framesPlayed);
    state.counters["recording KB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
}
BENCHMARK(BM_ReplayOfAnHour)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
