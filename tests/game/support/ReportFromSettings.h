#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/data/GameData.h"

namespace lumbra::testing {

// Asks for a problem report as a player does, one frame at a time: once the game's data is in and
// the main screen has settled, the settings button, then "Report a problem" on the settings
// screen, keeping what the screen then says.
class ReportFromSettings {
  public:
    static constexpr const char* kSettings = "Game/Canvas/UIManager/FirstLevelPanel/SettingPanel";

    // True on the frame the report was asked for.
    bool Step(engine::World& world) {
        ++mWait;
        engine::GameObject* settings = world.Find(kSettings);
        if (mStep == 0 && GameData::Instance().IsGameDataInitSuccess && mWait > 600) {
            EXPECT_TRUE(engine::Click(world, "Game/Canvas/UIManager/BasePanel/MainPanel/SettingBtn"));
            mStep = 1;
            mWait = 0;
        } else if (mStep == 1 && mWait > 40 && settings != nullptr && settings->ActiveInHierarchy()) {
            EXPECT_TRUE(engine::Click(world, std::string(kSettings) + "/ReportProblem"));
            mShown = world.Find(std::string(kSettings) + "/Message/Scroll View/Viewport/Content")
                         ->GetComponent<engine::Text>()
                         ->GetText();
            mStep = 2;
            return true;
        }
        return false;
    }

    bool Asked() const { return mStep == 2; }
    int StepReached() const { return mStep; }
    // Frames since the last step was taken.
    int FramesWaited() const { return mWait; }
    const std::string& Shown() const { return mShown; }

  private:
    int mStep = 0;
    int mWait = 0;
    std::string mShown;
};

}  // namespace lumbra::testing
