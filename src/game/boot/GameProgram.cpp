#include "game/boot/GameProgram.h"
#include "game/ads/FrameworkAdverts.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/window/ReadyNotice.h"
#include "engine/window/WindowBackend.h"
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
#include "game/services/FrameworkStart.h"
#include "game/services/GameServices.h"
#include "game/services/QuorexAttribution.h"
#include "game/services/QuorexPrizes.h"
#include "game/services/QuorexSession.h"
#include "game/slots/AutoPlayer.h"
#include "sdk/attribution/AttributionSdk.h"
#include "service/session/Quorex.h"

namespace lumbra {
namespace {

constexpr engine::Color kBackdrop{0x1b / 255.0f, 0x16 / 255.0f, 0x40 / 255.0f, 1};

std::atomic<bool>& QuitFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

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
            next += std::chrono::microseconds(static_cast<long long>(kFrame * 1e6));
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

}  // namespace

void RequestGameQuit() {
    QuitFlag().store(true);
}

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

int RunGame(const GameCommandLine& line, const std::function<void(engine::World&)>& onFrame) {
    return RunGame(line, ResolveGameLaunch(line), nullptr, onFrame);
}

int RunGame(const GameCommandLine& line, const GameLaunch& launch, engine::WindowBackend* windows,
            const std::function<void(engine::World&)>& onFrame) {
    if (!line.headless && windows == nullptr) {
        throw std::runtime_error("this program cannot open a window; run it with --headless");
    }
    QuitFlag().store(false);
    const engine::Paths& paths = launch.paths;
    const GameSettings& settings = launch.settings;
    const std::shared_ptr<engine::KeyValueStore> store = OpenPlayerStore(paths.DataDir() / "playerprefs.db");
    const Vrel::DeviceStorage::Binding deviceStorage(store, paths.DataDir(), settings.saverKey);

    engine::World world;
    world.Get<engine::Resources>().SetRoot(paths.AssetsDir());
    GameServices& services = world.Get<GameServices>();
    services.SetStore(*store);
    std::unique_ptr<QuorexSession> session;
    std::unique_ptr<QuorexLottoClient> lotto;
    std::unique_ptr<QuorexPrizes> prizes;
    std::unique_ptr<QuorexAttribution> attribution;
    if (!settings.serviceUrl.empty()) {
        session = std::make_unique<QuorexSession>(
            world, QuorexSession::Settings{settings.serviceUrl, settings.sandboxUrl, settings.signingPrefix,
                                           paths.DataDir(), store});
        services.SetSession(*session);
        lotto = std::make_unique<QuorexLottoClient>(QuorexCloud::Quorex::Application());
        services.SetLotto(*lotto);
        prizes = std::make_unique<QuorexPrizes>(QuorexCloud::Quorex::Application());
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
    if (line.seed) {
        services.Seed(*line.seed);
    }
    FrameworkStart framework;
    services.SetFramework(framework);
    FrameworkAdverts adverts;
    services.SetAds(adverts);
    if (line.headless && !line.realtime) {
        // The virtual clock outruns the wall: the game's notion of now follows game time.
        const std::int64_t startMs = WallMs();
        services.SetWallClock([&world, startMs] {
            return startMs + static_cast<std::int64_t>(world.GetClock().Time() * 1000.0);
        });
    }
    Vrel::LumbraApp::Attach(world);
    struct Detach {
        ~Detach() { Vrel::LumbraApp::Detach(); }
    } detach;
    // Found by the SDK module when LumbraApp::Init starts the adapters: crash reports and the push
    // client's state live in the data folder.
    Vrel::RegisterSdkAdapters(paths.DataDir());
    // Found by the ad module when it initialises: the NuvrelSetting "Ad" entries name the runtime.
    Vrel::RegisterAdRuntimes();
    if (!settings.statisticsUrl.empty()) {
        Vrel::EventReporter::SetDefaultReportUrl(settings.statisticsUrl);
    }

    if (line.headless) {
        LoadGameScene(world);
        if (line.autoplay) {
            AutoPlayer::Attach(world).DeclineAds = line.declineAds;
        }
        return RunHeadless(world, line, onFrame);
    }
    engine::WindowOptions options = line.window.app;
    options.title = "Lumbra";
    // The main screen's backdrop is the window's clear colour: a full-screen image would cost a
    // whole extra pass of the software renderer every frame.
    options.background = kBackdrop;
    const std::unique_ptr<engine::AppWindow> window = windows->Open(world, options);
    LoadGameScene(world);
    if (line.autoplay) {
        AutoPlayer::Attach(world).DeclineAds = line.declineAds;
    }
    return window->Run(line.window.run);
}

}  // namespace lumbra
