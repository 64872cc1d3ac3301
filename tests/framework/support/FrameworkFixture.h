#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel::testing {

// A headless world with the framework attached and the first scene loaded, so the agent
// "[Nuvrel]" exists as it does in the game before its entry component starts.
class FrameworkFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        world = std::make_unique<engine::World>();
        LumbraApp::Attach(*world);
        LoadScene();
    }
    void TearDown() override {
        LumbraApp::Detach();
        world.reset();
    }
    void LoadScene() {
        world->LoadScene(engine::Template::Parse(R"({ "name": "Scene" })", "scenes/Test.json"));
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world->RunFrame(kFrame);
        }
    }
    double Now() const { return world->GetClock().Time(); }

    std::unique_ptr<engine::World> world;
};

}  // namespace Vrel::testing
