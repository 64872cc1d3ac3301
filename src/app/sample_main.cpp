/*
 * Takes the engine's common flags first, then reads --assets and --help from what ParseRunFlags
 * left over. The scene is loaded only after the window is open, and the window's run supplies the
 * exit code. Bad flags give 2 and an exception gives 1.
 */
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateError.h"
#include "engine/sample/SampleDirector.h"
#include "engine/sdl/SdlWindowBackend.h"
#include "engine/window/RunFlags.h"

// lumbra-sample: opens the engine's sample scene in a window.
int main(int argc, char** argv) {
    engine::RunFlags flags = engine::ParseRunFlags(std::vector<std::string>(argv + 1, argv + argc));
    std::string assets;
    // Stops at the first error, so an earlier bad flag wins over a later --help. An --assets that
    // comes last has no value and is reported as an unknown flag.
    for (std::size_t i = 0; i < flags.rest.size() && flags.error.empty(); ++i) {
        if (flags.rest[i] == "--assets" && i + 1 < flags.rest.size()) {
            assets = flags.rest[++i];
        } else if (flags.rest[i] == "--help") {
            std::cout << "usage: lumbra-sample [--assets DIR] [flags]\n" << engine::RunFlagsUsage();
            return 0;
        } else {
            flags.error = "unknown flag \"" + flags.rest[i] + "\"";
        }
    }
    if (!flags.error.empty()) {
        std::cerr << "lumbra-sample: " << flags.error << "\n" << engine::RunFlagsUsage();
        return 2;
    }
    flags.app.title = "Lumbra engine sample";
    try {
        // Declared before the backend and the window, so it is destroyed after them.
        engine::World world;
        if (!assets.empty()) {
            world.Get<engine::Resources>().SetRoot(assets);
        }
        engine::SdlWindowBackend windows;
        const auto window = windows.Open(world, flags.app);
        engine::LoadSampleScene(world);
        return window->Run(flags.run);
    } catch (const std::exception& e) {
        std::cerr << "lumbra-sample: " << e.what() << "\n";
        return 1;
    }
}
