#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "game/boot/GameCommandLine.h"
#include "game/boot/GameProgram.h"

namespace {

extern "C" void OnStopSignal(int) {
    lumbra::RequestGameQuit();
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
    // In a window, SDL turns these signals into a quit of its own.
    if (line.headless) {
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
    }
    try {
        return lumbra::RunGame(line);
    } catch (const std::exception& error) {
        std::cerr << "lumbra: " << error.what() << "\n";
        return 1;
    }
}
