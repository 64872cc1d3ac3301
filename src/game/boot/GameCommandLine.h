#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/window/RunFlags.h"

namespace lumbra {

// The lumbra program's command line: its own flags plus the engine's window flags.
struct GameCommandLine {
    std::optional<std::string> dataDir;
    std::optional<std::string> serviceUrl;
    std::optional<std::string> assetsDir;
    bool headless = false;
    bool realtime = false;
    // A built-in player presses the buttons (soak runs, demos).
    bool autoplay = false;
    // The built-in player declines every advert offered.
    bool declineAds = false;
    std::optional<std::uint64_t> seed;
    // With --headless: the game's clock starts at this UTC time (ms since 1970) instead of now, so
    // two seeded runs see the same dates whenever they run.
    std::optional<std::int64_t> startAtMs;
    // Writes a recording of the session to this file as it runs.
    std::optional<std::string> recordFile;
    // Plays this recording back headless (its seed, settings, player and replies) and compares.
    std::optional<std::string> replayFile;
    // With --replay: shows the replay in a window, at `replaySpeed` times the recorded pace.
    bool replayWindow = false;
    double replaySpeed = 1;
    // The in-process reference service also serves the operator console on loopback.
    bool console = false;
    // Debug lines in the log too.
    bool verbose = false;
    bool help = false;
    engine::RunFlags window;
    // Empty when the flags were good; else one line naming the bad flag.
    std::string error;
};

GameCommandLine ParseGameCommandLine(const std::vector<std::string>& args);
std::string GameUsage();

}  // namespace lumbra
