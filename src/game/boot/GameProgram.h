#pragma once

#include <functional>

#include "game/boot/GameCommandLine.h"

namespace engine {
class World;
}

namespace lumbra {

// Runs the game as the lumbra program does: resolves the folders, reads the settings file, opens
// the device store, loads the first scene and runs frames in a window or headless until the game
// quits. `onFrame`, when given, runs after every headless frame (tests use it to play). Returns
// the process exit status.
int RunGame(const GameCommandLine& line, const std::function<void(engine::World&)>& onFrame = {});

// Asks a running RunGame to quit as soon as the current frame ends (a signal handler may call it).
void RequestGameQuit();

}  // namespace lumbra
