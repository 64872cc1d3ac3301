#pragma once

#include <functional>
#include <memory>

#include "engine/storage/Paths.h"
#include "game/boot/GameCommandLine.h"
#include "game/boot/SettingsFile.h"
#include "game/replay/SessionRecording.h"
#include "game/replay/SessionReplayer.h"

namespace engine {
class World;
class WindowBackend;
}  // namespace engine

namespace lumbra {

// Where and with what a run starts: the folders and the settings of the build, the command line's
// overrides applied.
struct GameLaunch {
    engine::Paths paths;
    GameSettings settings;
    // Set for a replay: the recording played, and where its outcome goes.
    const Recording* replay = nullptr;
    ReplayOutcome* replayOutcome = nullptr;
};

// Resolves the folders and reads (or creates) the settings file. Throws StorageError or
// SettingsFileError naming what is wrong.
GameLaunch ResolveGameLaunch(const GameCommandLine& line);

// Runs the game as the lumbra program does: opens the device store, starts the service session
// (at settings.serviceUrl; with none, the session stays on the device with the shipped
// configuration), loads the first scene and runs frames in a window or headless until the game
// quits. A window comes from `windows`, the backend the program links; without one only
// --headless runs (the rest throws std::runtime_error). `onFrame`, when given, runs after every
// headless frame (tests use it to play). Returns the process exit status.
int RunGame(const GameCommandLine& line, const GameLaunch& launch, engine::WindowBackend* windows,
            const std::function<void(engine::World&)>& onFrame = {});
// Headless only, the folders and settings resolved from the command line.
int RunGame(const GameCommandLine& line, const std::function<void(engine::World&)>& onFrame = {});

// `lumbra --replay FILE`: reads the recording (RecordingError when it cannot be read), plays it
// headless in a fresh folder of its own that goes afterwards (the player's own data folder is
// never touched), prints the outcome and returns it. `assetsDir` as --assets. With --window the
// frames are shown in a WorldViewer from `windows` at --speed times their recorded pace (without
// a backend that throws std::runtime_error); the run is the headless one all the same.
ReplayOutcome ReplayGame(const GameCommandLine& line,
                         const std::function<void(engine::World&)>& onFrame = {});
ReplayOutcome ReplayGame(const GameCommandLine& line, engine::WindowBackend* windows,
                         const std::function<void(engine::World&)>& onFrame = {});

// Asks a running RunGame to quit as soon as the current frame ends (a signal handler may call it).
void RequestGameQuit();

}  // namespace lumbra
