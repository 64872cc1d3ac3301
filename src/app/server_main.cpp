#include "engine/core/ProcessContext.h"
#include "engine/storage/Paths.h"
#include "engine/storage/StorageError.h"
#include "game/config/ControlDataCheck.h"
#include "server/Database.h"
#include "server/EventReport.h"
#include "server/ReferenceService.h"
#include "server/ServerCommandLine.h"
#include "server/console/ConsoleToken.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

int Fail(const std::string& message) {
    std::cerr << "lumbra-server: " << message << "\n";
    return 1;
}

// The console's page comes from the program's assets and its simulator is the lumbra-sim beside
// this program; the table check is the game's own, so an edit is refused exactly where the game
// would refuse it at its start.
void EnableConsole(lumbra::server::ReferenceService& service, const std::string& databasePath) {
    const engine::AssetsSearch assets = engine::FindProgramAssets();
    if (!assets.found) {
        std::cerr << "lumbra-server: console off: " << assets.Failure() << "\n";
        return;
    }
    const std::filesystem::path tokenFile =
        std::filesystem::absolute(databasePath).parent_path() / "console-token";
    lumbra::server::ConsoleSetup setup;
    setup.pageFolder = *assets.found / "console";
    setup.token = lumbra::server::IssueConsoleToken(tokenFile);
    setup.tablesRefusal = [](const std::string& controlData) {
        return lumbra::ControlDataRefusal(controlData);
    };
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && std::filesystem::exists(self.parent_path() / "lumbra-sim")) {
        setup.simulatorProgram = self.parent_path() / "lumbra-sim";
    } else {
        std::cerr << "lumbra-server: console: no lumbra-sim beside this program; the economy view is off\n";
    }
    service.EnableConsole(std::move(setup));
    std::cerr << "lumbra-server: console at /console/, operator token in " << tokenFile.string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumbra::server;
    engine::ProcessContext context;
    const auto parsed = ParseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::cerr << "lumbra-server: " << error->message << "\n" << ServerUsage();
        return 2;
    }
    ServerCommandLine line = std::get<ServerCommandLine>(parsed);
    if (line.help) {
        std::cout << ServerUsage();
        return 0;
    }
    if (line.report) {
        try {
            std::cout << FormatEventReport(ReadEventReport(line.settings.databasePath));
        } catch (const DatabaseError& error) {
            return Fail(error.what());
        }
        return 0;
    }

    // Blocked before any thread starts, so every thread inherits the mask and the signals wait for
    // sigwait below instead of killing the process mid-write.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        line.settings.appKey = ReadAppKeyFile(line.appKeyFile);
        ReferenceService service(line.settings);
        EnableConsole(service, line.settings.databasePath);
        service.Start();
        std::cout << service.Port() << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        service.Stop();
    } catch (const ServiceError& error) {
        return Fail(error.what());
    } catch (const engine::StorageError& error) {
        return Fail(error.what());
    }
    return 0;
}
