// The game's text assets (every template, scene and table it ships), loaded the way a start-up
// loads them: a fresh world's resources, each asset read and each screen template parsed once.
// From the assets folder, then from the bundles the build packs them into. A bundle is read and
// its digest checked once, whatever number of assets it holds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "framework/ui/bundle/BundleFile.h"
#include "framework/ui/bundle/BundlePacker.h"
#include "framework/ui/bundle/BundleResourceSource.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(LUMBRA_BENCH_SOURCE_DIR) / "assets";

struct GameAssets {
    std::vector<std::string> texts;      // every text asset, by resource path
    std::vector<std::string> templates;  // those the game instantiates
};

const GameAssets& Assets() {
    static const GameAssets assets = [] {
        GameAssets out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets)) {
            if (entry.path().extension() != ".json") {
                continue;
            }
            std::string path = std::filesystem::relative(entry.path(), kAssets).generic_string();
            path.resize(path.size() - 5);
            const std::string folder = path.substr(0, path.find('/'));
            if (folder == "panels" || folder == "scenes" || folder == "Objects" || folder == "LevelCard") {
                out.templates.push_back(path);
            } else {
                out.texts.push_back(path);
            }
        }
        return out;
    }();
    return assets;
}

// A folder holding only the packed bundles, so every load below is served by them.
const std::filesystem::path& PackedRoot() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lumbra-bench-bundles";
        std::filesystem::remove_all(folder);
        Vrel::PackAssets(kAssets, folder / Vrel::BundleResourceSource::kFolderName);
        return folder;
    }();
    return root;
}

void LoadAll(const std::filesystem::path& root) {
    engine::World world;
    auto& resources = world.Get<engine::Resources>();
    resources.SetRoot(root);
    for (const std::string& path : Assets().texts) {
        benchmark::DoNotOptimize(resources.LoadText(path));
    }
    for (const std::string& path : Assets().templates) {
        benchmark::DoNotOptimize(&resources.LoadTemplate(path));
    }
}

void BM_GameAssetsFromFolder(benchmark::State& state) {
    for (auto _ : state) {
        LoadAll(kAssets);
    }
}
BENCHMARK(BM_GameAssetsFromFolder)->Unit(benchmark::kMillisecond);

void BM_GameAssetsFromBundles(benchmark::State& state) {
    const std::filesystem::path& root = PackedRoot();
    auto& factory = engine::ProcessContext::Current().Get<engine::ResourceSourceFactory>();
    factory.make = &Vrel::BundleResourceSource::ForAssets;
    for (auto _ : state) {
        LoadAll(root);
    }
    factory.make = nullptr;
}
BENCHMARK(BM_GameAssetsFromBundles)->Unit(benchmark::kMillisecond);

// The part of the two start-ups that differs, without the template parsing both share: every
// asset file read from the folder, against every bundle file opened (integrity check included).
void BM_GameFilesRead(benchmark::State& state) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    for (auto _ : state) {
        for (const std::filesystem::path& file : files) {
            benchmark::DoNotOptimize(engine::ReadFile(file));
        }
    }
}
BENCHMARK(BM_GameFilesRead)->Unit(benchmark::kMicrosecond);

void BM_GameBundlesOpened(benchmark::State& state) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(PackedRoot() / Vrel::BundleResourceSource::kFolderName)) {
        files.push_back(entry.path());
    }
    for (auto _ : state) {
        for (const std::filesystem::path& file : files) {
            benchmark::DoNotOptimize(Vrel::BundleFile::ReadFile(file));
        }
    }
}
BENCHMARK(BM_GameBundlesOpened)->Unit(benchmark::kMicrosecond);

}  // namespace
