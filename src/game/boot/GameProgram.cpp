/*
 * Sets up a session of the game, runs it to its end and takes it down, whether played in a window,
 * headless or from a recording. An ordinary run gets its folders and settings from
 * ResolveGameLaunch; ReplayGame builds them from the recording instead. Both kinds meet in
 * RunGame, which opens the player store, fills the world's GameServices, fixes the seed and the
 * clock, starts the recorder or the replayer and only then loads the scene. The objects involved
 * are locals that refer to one another, so their order of declaration, and with it of destruction,
 * matters.
 */
#include "game/boot/GameProgram.h"
#include "game/ads/FrameworkAdverts.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/crypto/Digest.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/web/WebClient.h"
#include "engine/window/ReadyNotice.h"
#include "engine/window/WindowBackend.h"
#include "framework/ads/AdTypes.h"
#include "framework/ads/EventReporter.h"
#include "framework/ads/IronSourceRuntime.h"
#include "framework/ads/SdkAdapters.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/tool/DeviceStorage.h"
#include "game/GameBoot.h"
#include "game/boot/PlayerStoreFile.h"
#include "game/boot/SettingsFile.h"
#include "game/lotto/AvatarIcon.h"
#include "game/lotto/QuorexLottoClient.h"
#include "game/replay/ProblemReport.h"
#include "game/replay/RecentLog.h"
#include "game/replay/RecordedClock.h"
#include "game/replay/RecordingFolder.h"
#include "game/replay/ReplayFolder.h"
#include "game/replay/ReplayPace.h"
#include "game/replay/SessionRecorder.h"
#include "game/replay/SessionReplayer.h"
#include "game/services/FrameworkStart.h"
#include "game/services/GameServices.h"
#include "game/services/QuorexAttribution.h"
#include "game/services/QuorexPrizes.h"
#include "game/services/QuorexSession.h"
#include "game/slots/AutoPlayer.h"
#include "sdk/attribution/AttributionSdk.h"
#include "sdk/crash/BuildId.h"
#include "service/session/Quorex.h"

namespace lumbra {
namespace {

constexpr engine::Color kBackdrop{0x1b / 255.0f, 0x16 / 255.0f, 0x40 / 255.0f, 1};

// One flag for the whole process, atomic so that another thread can set it while RunHeadless reads
// it after each frame.
std::atomic<bool>& QuitFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

// Milliseconds since 1970, the same unit and origin as `startAtMs`, so either can start the game's
// clock.
std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Steps the world by the same kFrame however long a frame really takes, so game time does not
// depend on the machine's speed. The quit tests come after the frame, so a quitAfter of 0 still
// runs one; a negative quitAfter means no limit.
int RunHeadless(engine::World& world, const GameCommandLine& line,
                const std::function<void(engine::World&)>& onFrame) {
    constexpr double kFrame = engine::World::kDefaultFrameSeconds;
    const double quitAfter = line.window.run.quitAfter;
    auto next = std::chrono::steady_clock::now();
    engine::ReadyNotice ready(line.window.run.readyFd);
    while (!world.QuitRequested()) {
        world.RunFrame(kFrame);
        ready.FrameShown();
        if (onFrame) {
            onFrame(world);
        }
        if (QuitFlag().load() || (quitAfter >= 0 && world.GetClock().Time() >= quitAfter)) {
            world.Quit();
        }
        if (line.realtime && !world.QuitRequested()) {
            // Counts on from the previous deadline, not from now, so a slow frame is made up for.
            // With frames of 20 ms, one that takes 30 ms leaves 10 ms for the next; sleep_until
            // returns at once when its moment has passed.
            next += std::chrono::microseconds(static_cast<long long>(kFrame * 1e6));
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

// Feeds both the recording header and the problem report. The values go in by position, so their
// order must match RecordedSettings. What is not named here, such as appKey, signingPrefix and
// saverKey, stays out of both; a new setting does too until it is added here and in ReplayGame,
// which copies the values back.
RecordedSettings WithoutSecrets(const GameSettings& settings) {
    return RecordedSettings{settings.appId,
                            settings.attributionKey,
                            settings.attributionConversionData,
                            settings.socialLoginAppId,
                            settings.serviceUrl,
                            settings.sandboxUrl,
                            settings.webLoginUrl,
                            settings.deepLinkUrl,
                            settings.statisticsUrl};
}

// Fingerprint of the game tables, stored in a recording so that a replay can tell when it runs on
// other ones. Read as binary so that no line ending is translated. A file that cannot be opened
// raises no error: the digest is then taken over no bytes.
std::string ShippedTablesDigest(const engine::Paths& paths) {
    std::ifstream in(paths.AssetFile("Config/Trovana.json"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return engine::ComputeDigestHex(engine::DigestAlgorithm::Sha256, text.str());
}

// Starts from the command line's window flags and sets title and background over them, for the
// game's window and the replay's alike.
engine::WindowOptions GameWindowOptions(const GameCommandLine& line, const char* title) {
    engine::WindowOptions options = line.window.app;
    options.title = title;
    // The main screen's backdrop is the window's clear colour: a full-screen image would cost a
    // whole extra pass of the software renderer every frame.
    options.background = kBackdrop;
    return options;
}

// Makes sure the recorder writes its end and lets go of the world on every way out.
struct FinishRecording {
    // Stays null throughout a replay, where there is nothing to finish.
    SessionRecorder* recorder = nullptr;
    ~FinishRecording() {
        if (recorder != nullptr) {
            recorder->Finish();
        }
    }
};

}  // namespace

// Only leaves a mark: the headless loop acts on it after its current frame. RunGame clears the
// mark as it starts, so a request made before that is lost.
void RequestGameQuit() {
    QuitFlag().store(true);
}

// The data folder is settled first because the settings are loaded from it, with environment
// variables as a second source. A --service-url is applied last and so wins over both.
GameLaunch ResolveGameLaunch(const GameCommandLine& line) {
    engine::Paths paths = engine::Paths::Resolve(
        line.dataDir ? std::optional<std::filesystem::path>(*line.dataDir) : std::nullopt,
        line.assetsDir ? std::optional<std::filesystem::path>(*line.assetsDir) : std::nullopt);
    GameSettings settings =
        LoadGameSettings(paths.DataDir(), [](const char* name) { return std::getenv(name); });
    if (line.serviceUrl) {
        settings.serviceUrl = *line.serviceUrl;
    }
    return GameLaunch{std::move(paths), std::move(settings)};
}

// Passes no window backend, so a line without --headless ends in the exception below.
int RunGame(const GameCommandLine& line, const std::function<void(engine::World&)>& onFrame) {
    return RunGame(line, ResolveGameLaunch(line), nullptr, onFrame);
}

// Returns 0 after a headless run or a replay, else what the window's loop returns. Failures to
// start leave as exceptions.
int RunGame(const GameCommandLine& line, const GameLaunch& launch, engine::WindowBackend* windows,
            const std::function<void(engine::World&)>& onFrame) {
    if (!line.headless && windows == nullptr) {
        throw std::runtime_error("this program cannot open a window; run it with --headless");
    }
    // The flag outlives a run, so a request left from an earlier one in this process would end
    // this one after its first frame.
    QuitFlag().store(false);
    const engine::Paths& paths = launch.paths;
    const GameSettings& settings = launch.settings;
    const std::shared_ptr<engine::KeyValueStore> store = OpenPlayerStore(paths.DataDir() / "playerprefs.db");
    const Vrel::DeviceStorage::Binding deviceStorage(store, paths.DataDir(), settings.saverKey);

    // Declared after `store` so that the world is destroyed before the store its services use. The
    // service clients below come after the world in turn, and are gone before it.
    engine::World world;
    world.Get<engine::Resources>().SetRoot(paths.AssetsDir());
    GameServices& services = world.Get<GameServices>();
    services.SetStore(*store);
    std::unique_ptr<QuorexSession> session;
    std::unique_ptr<QuorexLottoClient> lotto;
    std::unique_ptr<QuorexPrizes> prizes;
    std::unique_ptr<QuorexAttribution> attribution;
    // Without a service address the four clients stay null and the services are given none of
    // them.
    if (!settings.serviceUrl.empty()) {
        session = std::make_unique<QuorexSession>(
            world, QuorexSession::Settings{settings.serviceUrl, settings.sandboxUrl, settings.signingPrefix,
                                           paths.DataDir(), store});
        services.SetSession(*session);
        lotto = std::make_unique<QuorexLottoClient>(QuorexCloud::Quorex::Application());
        services.SetLotto(*lotto);
        prizes = std::make_unique<QuorexPrizes>(QuorexCloud::Quorex::Application());
        // One object serves as prizes, binding and marquee, so all three depend on its lifetime.
        services.SetPrizes(*prizes);
        services.SetBinding(*prizes);
        services.SetMarquee(*prizes);
        auto& attributionSdk = engine::ProcessContext::Current().Get<sdk::attribution::AttributionSdk>();
        attributionSdk.Configure(
            sdk::attribution::AttributionSdkSettings{settings.attributionConversionData});
        attribution = std::make_unique<QuorexAttribution>(QuorexCloud::Quorex::Application(), attributionSdk);
        services.SetAttribution(*attribution);
    }
    world.Get<engine::Resources>().Mount(AvatarLoader::mountName, paths.DataDir() / "downloads");
    services.Settings = BuildSettings{settings.appId,          settings.appKey,
                                      settings.attributionKey, settings.socialLoginAppId,
                                      settings.webLoginUrl,    settings.deepLinkUrl};
    // Every session but a replay is recorded: to the named file, or else to the data folder's own,
    // so that a problem report holds the session a player did not know to record.
    const bool recording = launch.replay == nullptr;
    const RecordingFolder recordings(paths.DataDir());
    // A recorded session is always seeded, with a seed of its own when none was given, so that
    // its replay draws the same prizes.
    std::optional<std::uint64_t> seed = line.seed;
    if (!seed && recording) {
        // random_device yields an unsigned int, so a seed drawn here is normally below 4294967296,
        // while --seed accepts the full 64 bits. It is written to the recording header below.
        seed = std::random_device()();
    }
    if (seed) {
        services.Seed(*seed);
    }
    FrameworkStart framework;
    services.SetFramework(framework);
    FrameworkAdverts adverts;
    services.SetAds(adverts);
    // A replay starts at the recorded moment, whatever the line says; otherwise --start-at comes
    // before the machine's time.
    const std::int64_t startMs = launch.replay != nullptr ? launch.replay->header.startMs
                                 : line.startAtMs         ? *line.startAtMs
                                                          : WallMs();
    if ((line.headless && !line.realtime) || launch.replay != nullptr) {
        // The virtual clock outruns the wall: the game's notion of now follows the frames' seconds,
        // as a recording's replay gives them again.
        services.SetWallClock([&world, startMs] {
            // Seconds to milliseconds, cut to a whole number: 2.5 seconds into the run the game
            // reads startMs + 2500.
            return startMs + static_cast<std::int64_t>(world.GetClock().RealtimeSinceStartup() * 1000.0);
        });
    } else if (recording) {
        // Windowed and --realtime sessions come here. The clock object lives inside the lambda and
        // keeps its state between calls, hence `mutable`.
        services.SetWallClock(
            [clock = RecordedClock(world.GetClock(), startMs, WallMs)]() mutable { return clock.NowMs(); });
    }
    Vrel::LumbraApp::Attach(world);
    // A guard for the Attach above: being declared after the world, it detaches before the world
    // is destroyed, also when an exception ends the run.
    struct Detach {
        ~Detach() { Vrel::LumbraApp::Detach(); }
    } detach;
    // Found by the SDK module when LumbraApp::Init starts the adapters: crash reports and the push
    // client's state live in the data folder.
    Vrel::RegisterSdkAdapters(paths.DataDir());
    // Found by the ad module when it initialises: the NuvrelSetting "Ad" entries name the runtime.
    Vrel::RegisterAdRuntimes();
    Vrel::AdAssistData::SetPlaceholderKeys(settings.adDummyParam, settings.adFavourParam);
    // An empty setting leaves the reporter's default address as it is.
    if (!settings.statisticsUrl.empty()) {
        Vrel::EventReporter::SetDefaultReportUrl(settings.statisticsUrl);
    }

    const RecentLog recentLog;
    std::optional<std::filesystem::path> sessionRecording;
    // Holds locals by reference, so it may be called only while RunGame is running. For
    // `sessionRecording` the reference is needed: it is still empty here and gets its path further
    // down, once the recorder has started. A report from a session without a recording carries an
    // empty path.
    services.ReportProblem = [&paths, &settings, &store, &line, &recentLog, &services, &sessionRecording,
                              &recordings] {
        ProblemReportParts parts;
        parts.dataDir = paths.DataDir();
        parts.settings = WithoutSecrets(settings);
        parts.store = store.get();
        parts.log = recentLog.Text();
        parts.recording = sessionRecording;
        // A session recorded to a named file leaves the data folder's recordings as they were.
        parts.previousRecording = line.recordFile ? recordings.Current() : recordings.Last();
        // The game's own time, which on the virtual clock differs from the machine's.
        parts.nowMs = services.UtcNowMs();
        const std::filesystem::path file = WriteProblemReport(parts);
        engine::Log::Info("Problem report written to " + file.string());
        return file;
    };
    engine::WebClient& web = engine::ProcessContext::Current().Get<engine::WebClient>();
    // Open before the recording starts, which notes the screen the canvas was fitted to.
    std::unique_ptr<engine::AppWindow> window;
    // Stays null for headless runs and for replays; a replay that wants a window opens a viewer of
    // its own further down.
    if (!line.headless && launch.replay == nullptr) {
        window = windows->Open(world, GameWindowOptions(line, "Lumbra"));
    }
    // Declared after the store, the world and the window, so the recording is finished while they
    // all still exist.
    FinishRecording finishRecording;
    if (recording) {
        RecordingHeader header;
        header.build = std::string(sdk::crash::BuildId());
        header.seed = seed;
        header.autoplay = line.autoplay;
        header.declineAds = line.declineAds;
        header.startMs = startMs;
        header.frameSeconds = engine::World::kDefaultFrameSeconds;
        header.screen = world.Get<engine::CanvasScaler>().Screen();
        header.settings = WithoutSecrets(settings);
        header.tablesDigest = ShippedTablesDigest(paths);
        SessionRecorder& recorder = world.Get<SessionRecorder>();
        if (line.recordFile) {
            // No try here, unlike below: the player named this file, so a failure to open it ends
            // the run instead of passing with a warning.
            recorder.Start(*line.recordFile, std::move(header), *store, web);
            sessionRecording = std::filesystem::path(*line.recordFile);
        } else {
            // The game plays on without its own recording: nothing the player asked for is lost.
            try {
                // Has to come before Start: the previous session's recording must leave Current()
                // before this one is written there. ReportProblem then finds it under Last().
                recordings.Rotate();
                // The size cap applies to the folder's own recording only; a file named with
                // --record is not limited here.
                recorder.LimitSize(RecordingFolder::kSizeCap);
                recorder.Start(recordings.Current(), std::move(header), *store, web);
                sessionRecording = recordings.Current();
            } catch (const std::exception& error) {
                engine::Log::Warning(std::string("this session is not recorded: ") + error.what());
            }
        }
        finishRecording.recorder = &recorder;
    }
    if (launch.replay != nullptr) {
        // Other tables or another build do not stop the replay. The warnings are there to explain
        // a difference it may report at the end.
        if (launch.replay->header.tablesDigest != ShippedTablesDigest(paths)) {
            engine::Log::Warning(
                "replay: the shipped tables differ from the recorded session's; expect a difference");
        }
        if (launch.replay->header.build != sdk::crash::BuildId()) {
            engine::Log::Warning("replay: recorded by build " + launch.replay->header.build +
                                 ", replayed by " + std::string(sdk::crash::BuildId()));
        }
        // Before the scene loads: its layout reads the canvas.
        std::unique_ptr<engine::WorldViewer> viewer;
        if (line.replayWindow) {
            viewer = windows->OpenViewer(world, GameWindowOptions(line, "Lumbra replay"),
                                         launch.replay->header.screen);
        } else {
            // Without a viewer the canvas is set by hand to the recorded screen, so that layout,
            // and with it the place each recorded input lands, matches the session.
            world.Get<engine::CanvasScaler>().SetScreen(launch.replay->header.screen);
        }
        SessionReplayer& replayer = world.Get<SessionReplayer>();
        // Started before the scene loads, as the recorder is, so that what the scene does while
        // loading is covered in both.
        replayer.Start(*launch.replay, *store, web);
        LoadGameScene(world);
        // The built-in player follows the recording's header; ReplayGame has switched off the
        // line's own flag.
        if (launch.replay->header.autoplay) {
            AutoPlayer::Attach(world).DeclineAds = launch.replay->header.declineAds;
        }
        ReplayPace pace(line.replaySpeed);
        engine::ReadyNotice ready(line.window.run.readyFd);
        ReplayView view;
        if (viewer) {
            // Called by the replayer with the seconds to pace. The frame is shown before the wait,
            // and the answer of HandleEvents goes back to the replayer. Without a viewer `view`
            // stays empty and nothing slows the replay.
            view = [&viewer, &pace, &ready](double seconds) {
                viewer->Show();
                ready.FrameShown();
                pace.Wait(seconds);
                return viewer->HandleEvents();
            };
        }
        replayer.Run(onFrame, view);
        // The comparison is made only for a caller that left a place for its result.
        if (launch.replayOutcome != nullptr) {
            *launch.replayOutcome = replayer.Finish();
        }
        // Says only that the replay ran; whether the player state matched is told by
        // replayOutcome.
        return 0;
    }
    if (line.headless) {
        LoadGameScene(world);
        if (line.autoplay) {
            // Attached once the scene is loaded, as in the other two paths.
            AutoPlayer::Attach(world).DeclineAds = line.declineAds;
        }
        return RunHeadless(world, line, onFrame);
    }
    LoadGameScene(world);
    if (line.autoplay) {
        AutoPlayer::Attach(world).DeclineAds = line.declineAds;
    }
    // `window` is set here: headless runs and replays have returned above, and the rest opened
    // one.
    return window->Run(line.window.run);
}

// Has no window backend to offer, so a line with --window throws.
ReplayOutcome ReplayGame(const GameCommandLine& line, const std::function<void(engine::World&)>& onFrame) {
    return ReplayGame(line, nullptr, onFrame);
}

ReplayOutcome ReplayGame(const GameCommandLine& line, engine::WindowBackend* windows,
                         const std::function<void(engine::World&)>& onFrame) {
    if (line.replayWindow && windows == nullptr) {
        throw std::runtime_error("this program cannot open a window; leave out --window");
    }
    // The line must carry a replayFile, which is read without a test. `recording` has to outlive
    // the RunGame call, as the launch only points to it.
    const Recording recording = ReadRecording(*line.replayFile);
    const ReplayFolder folder;
    // The replay's own folder takes the place of --data-dir, so the player's data folder is left
    // alone. Only the assets folder still comes from the line.
    engine::Paths paths = engine::Paths::Resolve(
        folder.Path(), line.assetsDir ? std::optional<std::filesystem::path>(*line.assetsDir) : std::nullopt);
    {
        // Puts the recorded starting state into the file RunGame will open, so the name must be
        // the same there. The enclosing block closes this store before RunGame opens its own.
        engine::KeyValueStore store(paths.DataDir() / "playerprefs.db");
        for (const engine::KeyValueStore::Entry& entry : recording.header.player) {
            store.Put(entry);
        }
    }
    // The counterpart of WithoutSecrets, field by field.
    const RecordedSettings& recorded = recording.header.settings;
    GameSettings settings;
    settings.appId = recorded.appId;
    settings.attributionKey = recorded.attributionKey;
    settings.attributionConversionData = recorded.attributionConversionData;
    settings.socialLoginAppId = recorded.socialLoginAppId;
    // Kept although no request goes out: a filled address makes RunGame build the same service
    // clients the recorded session had.
    settings.serviceUrl = recorded.serviceUrl;
    settings.sandboxUrl = recorded.sandboxUrl;
    settings.webLoginUrl = recorded.webLoginUrl;
    settings.deepLinkUrl = recorded.deepLinkUrl;
    settings.statisticsUrl = recorded.statisticsUrl;
    // The advert placeholders are not recorded: a recorded session's adverts come from its ad network
    // settings, and the sources without a network change nothing a replay compares.
    // The recording holds no secrets; nothing reaches a service in a replay, so stand-ins do.
    settings.appKey = "replay";
    settings.signingPrefix = "replay";
    settings.saverKey = "replay";
    GameCommandLine replayLine = line;
    // Decided by --window alone, so a replay without it is headless even if the line did not say
    // so.
    replayLine.headless = !line.replayWindow;
    replayLine.realtime = false;
    // A recording without a seed leaves this empty, and RunGame draws none of its own in a replay.
    replayLine.seed = recording.header.seed;
    replayLine.autoplay = false;
    // No time limit: the recording decides how long the replay lasts.
    replayLine.window.run.quitAfter = -1;
    ReplayOutcome outcome;
    // Both pointers lead to locals of this function, valid until RunGame returns. RunGame's own
    // result is not needed, since the replayer's verdict arrives in `outcome`.
    GameLaunch launch{std::move(paths), std::move(settings), &recording, &outcome};
    RunGame(replayLine, launch, windows, onFrame);
    return outcome;
}

}  // namespace lumbra
