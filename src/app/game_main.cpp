#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramConsole.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/resources/ResourceSource.h"
#include "engine/sdl/SdlWindowBackend.h"
#include "framework/ui/bundle/BundleResourceSource.h"
#include "game/boot/GameCommandLine.h"
#include "game/boot/GameProgram.h"
#include "game/boot/SettingsFile.h"
#include "server/ReferenceService.h"

namespace {

extern "C" void OnStopSignal(int) {
    lumbra::RequestGameQuit();
}

// With no service address configured, the game talks to the reference service, run in this
// process on a loopback port with the game's own settings and shipped configuration.
std::unique_ptr<lumbra::server::ReferenceService> StartEmbeddedService(lumbra::GameLaunch& launch,
                                                                       bool console) {
    lumbra::server::ServiceSettings settings;
    settings.appId = launch.settings.appId;
    settings.appKey = launch.settings.appKey;
    settings.signingPrefix = launch.settings.signingPrefix;
    settings.databasePath = (launch.paths.DataDir() / "reference-service.db").string();
    settings.configPath = launch.paths.AssetFile("Config/Trovana.json").string();
    auto service = std::make_unique<lumbra::server::ReferenceService>(settings);
    if (console) {
        EnableProgramConsole(*service, settings.databasePath, "lumbra");
    }
    service->Start();
    launch.settings.serviceUrl = service->BaseUrl();
    if (console) {
        std::cerr << "lumbra: console at " << launch.settings.serviceUrl << "console/\n";
    }
    return service;
}

}  // namespace

// lumbra: the game, in a window or headless.
int main(int argc, char** argv) {
    const lumbra::GameCommandLine line =
        lumbra::ParseGameCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << "lumbra: " << line.error << "\n" << lumbra::GameUsage();
        return 2;
    }
    if (line.help) {
        std::cout << lumbra::GameUsage();
        return 0;
    }
    if (line.verbose) {
        engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    }
    // In a window, SDL turns these signals into a quit of its own.
    if (line.headless) {
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
    }
    if (line.replayFile) {
        try {
            engine::ProcessContext context;
            context.Get<engine::ResourceSourceFactory>().make = &Vrel::BundleResourceSource::ForAssets;
            engine::SdlWindowBackend windows;
            const lumbra::ReplayOutcome outcome = lumbra::ReplayGame(line, &windows);
            std::cout << "lumbra: " << outcome.summary << "\n";
            return outcome.Matches() ? 0 : outcome.Differs() ? 3 : 4;
        } catch (const lumbra::RecordingError& error) {
            std::cerr << "lumbra: " << error.what() << "\n";
            return 2;
        } catch (const std::exception& error) {
            std::cerr << "lumbra: " << error.what() << "\n";
            return 1;
        }
    }
    try {
        lumbra::GameLaunch launch = lumbra::ResolveGameLaunch(line);
        std::unique_ptr<lumbra::server::ReferenceService> embedded;
        if (launch.settings.serviceUrl.empty()) {
            embedded = StartEmbeddedService(launch, line.console);
        } else if (line.console) {
            std::cerr << "lumbra: --console: the settings name a service of their own, so no console is "
                         "served; run lumbra-server for it\n";
        }
        // Made after the embedded service, so it goes first: the game's session, its requests and
        // its connections are closed before the service it talks to stops.
        engine::ProcessContext context;
        // An install's packed assets are read before its folder; the build tree has none.
        context.Get<engine::ResourceSourceFactory>().make = &Vrel::BundleResourceSource::ForAssets;
        engine::SdlWindowBackend windows;
        return lumbra::RunGame(line, launch, &windows);
    } catch (const lumbra::SettingsFileError& error) {
        std::cerr << "lumbra: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "lumbra: " << error.what() << "\n";
        return 1;
    }
}
