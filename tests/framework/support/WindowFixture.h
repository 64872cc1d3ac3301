#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/storage/TempFolder.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/support/FrameworkFixture.h"
#include "framework/ui/asset/LoadHelper.h"
#include "framework/ui/bundle/BundleFile.h"
#include "framework/ui/bundle/BundleManifest.h"
#include "framework/ui/bundle/LoadManager.h"
#include "framework/ui/window/UIManager.h"

namespace Vrel::testing {

// A framework with the window module over a real bundle loader, reading window modules written
// into a temporary built-in folder.
class WindowFixture : public FrameworkFixture {
  protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        ui = &LumbraApp::UI();
    }
    void TearDown() override {
        loader.reset();
        FrameworkFixture::TearDown();
    }

    // Writes a "UIModule" bundle holding the given assets (name, content) and lists it in the
    // manifest; call StartLoader once every module is written.
    void WriteModule(const std::string& pUiName, std::vector<BundleEntry> pEntries) {
        const std::string abName = LoadHelper::GetAbName(pUiName, AssetSubType::UIModule);
        BundleFile file;
        file.entries = std::move(pEntries);
        Write(abName, file);
        mManifest.Add(abName, {});
    }
    void ListOnly(const std::string& pUiName) {
        mManifest.Add(LoadHelper::GetAbName(pUiName, AssetSubType::UIModule), {});
    }
    void StartLoader() {
        BundleFile manifest;
        manifest.entries = {{std::string(BundleManifest::kEntryName), mManifest.Serialize()}};
        Write(LoadHelper::ManifestAbName(), manifest);
        loader = std::make_unique<LoadManager>(BundleFolders{folder / "res", folder / "patch"});
        ASSERT_TRUE(loader->Refresh());
        ui->UseLoader(loader.get());
    }
    // Runs frames until the condition holds. Bundle reads end on a worker in real time, so the
    // bound is a generous wall-clock one rather than a count of (virtual, instant) frames.
    bool RunUntil(const std::function<bool()>& pDone) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!pDone() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::yield();
        }
        return pDone();
    }

    engine::testing::TempFolder folder;
    std::unique_ptr<LoadManager> loader;
    UIManager* ui = nullptr;

  private:
    void Write(const std::string& pName, const BundleFile& pFile) {
        std::filesystem::create_directories(folder / "res");
        std::ofstream(folder / "res" / pName, std::ios::binary) << pFile.Write();
    }
    BundleManifest mManifest;
};

// A window template: a full-screen node with the view script, a clickable button named
// "Button" in its middle and, optionally, a first child carrying a tween component.
inline std::string WindowTemplate(const std::string& pName, const std::string& pTween = "") {
    std::string children = R"({ "name": "Button", "transform": { "size": [200, 200] },
                                "components": [ { "type": "Image" }, { "type": "Button" } ] })";
    if (!pTween.empty()) {
        children = R"({ "name": "Tween", "components": [ { "type": ")" + pTween + R"(" } ] }, )" + children;
    }
    return R"({ "name": ")" + pName + R"(", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
                "components": [ { "type": "UCompBase" } ], "children": [ )" +
           children + " ] }";
}

}  // namespace Vrel::testing
