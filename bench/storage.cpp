/*
 * Times integer and string writes and integer reads on a key-value store in a file, integer writes
 * on one in memory, and atomic writes of a whole file. Every file-backed benchmark makes its own
 * temporary folder, so none depends on rows left by another and they can run in any order.
 * BM_SetIntFile and BM_SetIntInMemory make the same call, so the gap between them is the cost of
 * the file.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/storage/Files.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// A store in a fresh temporary folder, removed afterwards: file-backed numbers include the real
// cost of a committed WAL write.
class FileStore {
  public:
    FileStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumbra-bench-XXXXXX").string();
        mFolder = ::mkdtemp(pattern.data());
        mStore.emplace(mFolder / "prefs.db");
    }
    ~FileStore() {
        // Closes the database before its folder is deleted.
        mStore.reset();
        std::filesystem::remove_all(mFolder);
    }
    engine::KeyValueStore& Store() { return *mStore; }

  private:
    std::filesystem::path mFolder;
    // Optional because the store can be opened only once the constructor has made the folder, and
    // so that the destructor can close it early.
    std::optional<engine::KeyValueStore> mStore;
};

void BM_SetIntFile(benchmark::State& state) {
    FileStore file;
    int value = 0;
    for (auto _ : state) {
        // The value changes each time, so no write repeats what is already stored.
        file.Store().SetInt("Coin", ++value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntFile);

void BM_GetIntFile(benchmark::State& state) {
    FileStore file;
    // Stored before the loop, so the reads find an existing row.
    file.Store().SetInt("Coin", 42);
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.Store().GetInt("Coin"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntFile);

void BM_SetStringFile(benchmark::State& state) {
    FileStore file;
    const std::string json(static_cast<std::size_t>(state.range(0)), 'j');
    for (auto _ : state) {
        file.Store().SetString("lottoData", json);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetStringFile)->Arg(64)->Arg(4096);

void BM_SetIntInMemory(benchmark::State& state) {
    auto store = engine::KeyValueStore::InMemory();
    int value = 0;
    for (auto _ : state) {
        store.SetInt("Coin", ++value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntInMemory);

void BM_WriteFileAtomic(benchmark::State& state) {
    const std::string pattern = (std::filesystem::temp_directory_path() / "lumbra-bench-XXXXXX").string();
    std::string folder = pattern;
    ::mkdtemp(folder.data());
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'b');
    for (auto _ : state) {
        // The path stays the same, so every write after the first replaces an existing file.
        engine::WriteFileAtomic(std::filesystem::path(folder) / "record.jss", bytes);
    }
    state.SetItemsProcessed(state.iterations());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteFileAtomic)->Arg(4096);

}  // namespace
