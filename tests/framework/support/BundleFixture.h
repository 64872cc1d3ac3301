#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/TempFolder.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/support/FrameworkFixture.h"
#include "framework/ui/asset/LoadHelper.h"
#include "framework/ui/bundle/BundleFile.h"
#include "framework/ui/bundle/BundleManifest.h"
#include "framework/ui/load/AssetManager.h"

namespace Vrel::testing {

// The framework attached to a headless world whose asset module reads bundles from a temporary
// built-in folder and patch folder, with the data folder bound there too.
class BundleFixture : public FrameworkFixture {
  protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        binding = std::make_unique<DeviceStorage::Binding>(nullptr, folder.Path() / "data", "key");
        std::filesystem::create_directories(builtIn());
        WriteManifest();
        LumbraApp::Asset().SetFolders({builtIn(), patch()});
    }
    void TearDown() override {
        FrameworkFixture::TearDown();
        binding.reset();
    }
    std::filesystem::path builtIn() const { return folder.Path() / "bundles"; }
    std::filesystem::path patch() const { return folder.Path() / "patch"; }

    void PutBundle(const std::filesystem::path& pFolder, const std::string& pName,
                   std::vector<BundleEntry> pEntries) {
        BundleFile file;
        file.entries = std::move(pEntries);
        std::filesystem::create_directories(pFolder);
        std::ofstream(pFolder / pName, std::ios::binary) << file.Write();
    }
    // The bundle an asset of that kind and name lives in, holding the given entries.
    void PutAsset(AssetSubType pType, const std::string& pName, std::vector<BundleEntry> pEntries) {
        PutBundle(builtIn(), LoadHelper::GetAbName(pName, pType), std::move(pEntries));
    }
    void WriteManifest() {
        BundleManifest manifest;
        PutBundle(builtIn(), LoadHelper::ManifestAbName(),
                  {{std::string(BundleManifest::kEntryName), manifest.Serialize()}});
    }
    // Bundles are read on workers in real time, so the bound is a generous wall-clock one.
    bool RunUntil(const std::function<bool()>& pDone) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!pDone() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::yield();
        }
        return pDone();
    }

    engine::testing::TempFolder folder;
    std::unique_ptr<DeviceStorage::Binding> binding;
};

}  // namespace Vrel::testing
