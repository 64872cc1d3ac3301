#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/ProcessContext.h"
#include "framework/ui/bundle/BundlePacker.h"

// lumbra-bundle ASSETS OUT: packs the text assets of the assets folder ASSETS into bundles in OUT
// (the build runs it; an installed game reads its assets from share/lumbra/bundles).
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2) {
        std::cerr << "usage: lumbra-bundle ASSETS_FOLDER OUT_FOLDER\n";
        return 2;
    }
    engine::ProcessContext context;
    try {
        if (!std::filesystem::is_directory(args[0])) {
            std::cerr << "lumbra-bundle: " << args[0] << " is not a folder\n";
            return 1;
        }
        const Vrel::BundlePackResult result = Vrel::PackAssets(args[0], args[1]);
        std::cout << "lumbra-bundle: " << result.assets << " assets in " << result.bundles.size()
                  << " bundles in " << args[1] << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "lumbra-bundle: " << error.what() << "\n";
        return 1;
    }
}
