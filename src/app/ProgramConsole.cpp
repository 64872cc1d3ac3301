/*
 * Gathers what the console of a reference service needs and hands it over as one ConsoleSetup.
 * Missing assets keep the console off, and then the function returns before a token is issued; a
 * missing simulator only leaves simulatorProgram unset.
 */
#include "app/ProgramConsole.h"

#include <filesystem>
#include <iostream>

#include "engine/storage/Paths.h"
#include "game/config/ControlDataCheck.h"
#include "server/console/ConsoleToken.h"

void EnableProgramConsole(lumbra::server::ReferenceService& service, const std::string& databasePath,
                          const std::string& programName) {
    const engine::AssetsSearch assets = engine::FindProgramAssets();
    if (!assets.found) {
        std::cerr << programName << ": console off: " << assets.Failure() << "\n";
        return;
    }
    // Made absolute first, so that a bare file name has a parent folder too: game.db, opened from
    // /srv, puts the token in /srv/console-token.
    const std::filesystem::path tokenFile =
        std::filesystem::absolute(databasePath).parent_path() / "console-token";
    lumbra::server::ConsoleSetup setup;
    setup.pageFolder = *assets.found / "console";
    setup.token = lumbra::server::IssueConsoleToken(tokenFile);
    setup.tablesRefusal = [](const std::string& controlData) {
        return lumbra::ControlDataRefusal(controlData);
    };
    // With the error code, an unreadable link leads to the message below instead of an exception.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && std::filesystem::exists(self.parent_path() / "lumbra-sim")) {
        setup.simulatorProgram = self.parent_path() / "lumbra-sim";
    } else {
        std::cerr << programName << ": console: no lumbra-sim beside this program; the economy view is off\n";
    }
    service.EnableConsole(std::move(setup));
    std::cerr << programName << ": console at /console/, operator token in " << tokenFile.string() << "\n";
}
