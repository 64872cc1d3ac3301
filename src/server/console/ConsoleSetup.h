#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lumbra::server {

// What the operator console needs from the program that runs the service. The table check and the
// simulator are the game's; the program hands them down so the service depends on no game code.
struct ConsoleSetup {
    // The page's static files (assets/console).
    std::filesystem::path pageFolder;
    // The operator token every console API call must carry in the "X-Console-Token" header.
    std::string token;
    // The game's verdict on a control-data text: its refusal, or nothing when the game would take it.
    std::function<std::optional<std::string>(const std::string& controlDataJson)> tablesRefusal;
    // The lumbra-sim program the economy view runs; empty: no economy view.
    std::filesystem::path simulatorProgram;
    std::chrono::milliseconds simulatorTimeout{120'000};
};

}  // namespace lumbra::server
