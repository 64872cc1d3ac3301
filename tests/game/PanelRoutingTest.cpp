/*
 * Builds a small UI scene from JSON, with probe screens in place of the real ones, and checks how
 * UIManager shows and hides them. The component types are registered first, because loading the
 * scene creates the components by their type names. The tests then act through the manager and
 * read back visibility, texts, masks and requested music. The last test uses the same manager to
 * roll a number up on a label, driven by small world steps.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/services/GameServices.h"
#include "game/services/StandIns.h"
#include "game/ui/UIManager.h"
#include "support/ProbePanel.h"

namespace lumbra {
namespace {

using testing::ProbePanel;

// One screen to place in the scene. The number is cast to GamePanel, and the container must be one
// of the three names SetUp prepares: a probe under another name would be left out of the scene,
// since only the listed nodes are copied into it.
struct Probe {
    int number;
    bool needMask;
    const char* container;
};

// Screens with the switches of their real counterparts, each in the container the masks assume.
const Probe kProbes[] = {
    {0, false, "BasePanel"},         {2, true, "FirstLevelPanel"},   {3, false, "FirstLevelPanel"},
    {4, true, "FirstLevelPanel"},    {5, true, "FirstLevelPanel"},   {9, false, "FirstLevelPanel"},
    {13, true, "FirstLevelPanel"},   {24, false, "FirstLevelPanel"}, {11, true, "SecondLevelPanel"},
    {18, false, "SecondLevelPanel"}, {22, true, "SecondLevelPanel"},
};

class PanelRouting : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both parameters are read with at(), so a scene entry that lacks one throws instead of
        // getting a default.
        world.Components().Register("ProbePanel", [](engine::GameObject& object, const nlohmann::json& p) {
            object.AddComponent<ProbePanel>(static_cast<GamePanel>(p.at("panel").get<int>()),
                                            p.at("needMask").get<bool>());
        });
        engine::RegisterUiComponents(world.Components());
        world.Components().Register("UIManager", [](engine::GameObject& object, const nlohmann::json&) {
            object.AddComponent<UIManager>();
        });
        // This audio object records the requested music, which a test below compares.
        world.Get<GameServices>().SetAudio(audio);
        nlohmann::json containers = nlohmann::json::object();
        for (const char* name : {"BasePanel", "FirstLevelPanel", "SecondLevelPanel"}) {
            containers[name] = nlohmann::json::array();
        }
        for (const Probe& probe : kProbes) {
            containers[probe.container].push_back(
                {{"name", "Panel" + std::to_string(probe.number)},
                 {"components",
                  {{{"type", "ProbePanel"}, {"panel", probe.number}, {"needMask", probe.needMask}}}}});
        }
        nlohmann::json children = nlohmann::json::array();
        for (const char* name :
             {"BasePanel", "FirstLevelMask", "FirstLevelPanel", "SecondLevelMask", "SecondLevelPanel"}) {
            nlohmann::json node = {{"name", name}};
            // The two mask nodes have no entry here and are created without children.
            if (containers.contains(name)) {
                node["children"] = containers[name];
            }
            children.push_back(node);
        }
        nlohmann::json scene = {
            {"name", "UIManager"}, {"components", {{{"type", "UIManager"}}}}, {"children", children}};
        world.LoadScene(engine::Template::FromJson(scene, "probe scene"));
        manager = UIManager::Instance();
        ASSERT_NE(manager, nullptr);
    }

    // Valid only for numbers in kProbes: GetPanel returns null for an unregistered screen, and
    // this dereferences the result.
    ProbePanel& PanelOf(int number) { return *manager->GetPanel<ProbePanel>(static_cast<GamePanel>(number)); }
    // F is added before S, so two raised masks read "FS" whichever went up first. "-" stands for
    // none because the sequences are split at spaces and need a word for every state.
    std::string Masks() const {
        std::string masks;
        if (manager->firstLevelMask->ActiveSelf()) {
            masks += "F";
        }
        if (manager->secondLevelMask->ActiveSelf()) {
            masks += "S";
        }
        return masks.empty() ? "-" : masks;
    }

    engine::World world;
    SilentGameAudio audio;
    UIManager* manager = nullptr;
};

TEST_F(PanelRouting, StartShowsOnlyTheLoadingScreen) {
    EXPECT_EQ(manager->GamePanelDic.size(), std::size(kProbes));
    EXPECT_TRUE(PanelOf(9).IsVisible());
    EXPECT_TRUE(PanelOf(0).IsVisible()) << "base screens stay as they are";
    EXPECT_FALSE(PanelOf(2).IsVisible());
    EXPECT_FALSE(PanelOf(11).IsVisible());
    EXPECT_EQ(Masks(), "-");
    EXPECT_TRUE(manager->CheckPanelIsOpen(GamePanel::LoadingPanel));
    EXPECT_FALSE(manager->CheckPanelIsOpen(GamePanel::WheelPanel));
}

// Each step is "+N" (show), "-N" (hide) or "=N" (show with a text), followed by the masks that
// must be up afterwards: F first level, S second level, - none.
TEST_F(PanelRouting, MasksFollowWhatIsShown) {
    // Screen 3 raises the first mask although its needMask is false, while screen 24, also false,
    // does not. In "+3 F  +2 F  -2 -" hiding 2 lowers the mask though 3 was not hidden, whereas in
    // "+2 F  +3 F  -3 F  -2 -" hiding 3 leaves it up for 2. Numbers 1 and 6 have no probe and must
    // leave the masks alone.
    const char* sequences[] = {
        "+2 F  -2 -",
        "+3 F  -3 -",
        "+2 F  +3 F  -3 F  -2 -",
        "+3 F  +2 F  -2 -",
        "+11 S  -11 -",
        "+11 S  +22 S  -11 S  -22 -",
        "+2 F  +18 FS  -18 F",
        "+0 -  +24 -  -24 -  +1 -",
        "+13 F  +5 F  -13 F  -5 -",
        "+11 S  +3 FS  -11 -  -3 -",
        "+4 F  +3 F  =11,x FS  -11 F  -4 -",
        "-9 -  +9 -",
        "+6 -  -6 -",
    };
    for (const char* sequence : sequences) {
        SCOPED_TRACE(sequence);
        // All sequences share one scene and some end with a screen still up, such as 2 after "+2 F
        // +18 FS  -18 F", so the probes are hidden again first. The base screen 0 stays, and the
        // loading screen 9 is hidden through the manager.
        for (const Probe& probe : kProbes) {
            if (probe.number != 0 && probe.number != 9) {
                PanelOf(probe.number).Hide();
            }
        }
        manager->HideUIPanel(GamePanel::LoadingPanel);
        std::istringstream steps(sequence);
        std::string step;
        std::string expected;
        while (steps >> step >> expected) {
            // stoi stops at the first character that is not a digit, so "=11,x" gives 11.
            const auto panel = static_cast<GamePanel>(std::stoi(step.substr(1)));
            if (step[0] == '+') {
                manager->Show(panel);
            } else if (step[0] == '=') {
                manager->Show(panel, "text");
            } else {
                manager->HideUIPanel(panel);
            }
            EXPECT_EQ(Masks(), expected) << "after " << step;
        }
    }
}

TEST_F(PanelRouting, ShowingAVisibleScreenAgain) {
    manager->HideUIPanel(GamePanel::LoadingPanel);
    manager->Show(GamePanel::WheelPanel, "first");
    EXPECT_EQ(PanelOf(2).LastText, "first");
    manager->Show(GamePanel::WheelPanel, "second");
    EXPECT_EQ(PanelOf(2).LastText, "first") << "Show with a text skips a visible screen";
    // Counting from here measures the call without a text alone.
    const int shows = PanelOf(2).Shows;
    manager->Show(GamePanel::WheelPanel);
    EXPECT_EQ(PanelOf(2).Shows, shows + 1) << "Show without one shows it again";
}

TEST_F(PanelRouting, BonusGamesAndLevelsReturnTheSlotMusic) {
    // The test shows none of these screens first, so the music request depends on the hidden
    // number, not on a screen having been open. Six calls give four requests: two of the numbers
    // leave the music alone.
    for (int number : {2, 3, 4, 13, 5, 6}) {
        manager->HideUIPanel(static_cast<GamePanel>(number));
    }
    EXPECT_EQ(audio.Music, (std::vector<std::string>{"bg_slot", "bg_slot", "bg_slot", "bg_slot"}))
        << "also for the cannon, which has no screen registered in this scene";
}

TEST_F(PanelRouting, UnknownAndDuplicateScreens) {
    EXPECT_EQ(manager->GetPanel<ProbePanel>(GamePanel::LottoPanel), nullptr);
    EXPECT_EQ(manager->GetPanel<UIManager>(GamePanel::WheelPanel), nullptr) << "a screen of another type";
    auto& extra = world.CreateObject("Again", manager->FirstLevelPanelParent);
    auto& duplicate = extra.AddComponent<ProbePanel>(GamePanel::WheelPanel, true);
    // Adding the component succeeds; registering it under a taken number is what throws, and the
    // first screen must keep its entry.
    EXPECT_THROW(manager->SetUIPanelDictionary(GamePanel::WheelPanel, duplicate), std::logic_error);
    EXPECT_EQ(manager->GetPanel<ProbePanel>(GamePanel::WheelPanel), &PanelOf(2));
}

TEST_F(PanelRouting, NumbersRollUpInFramesOfTheirSize) {
    struct Case {
        std::int64_t value;
        int steps;
        double frameSeconds;
        const char* last;
    } cases[] = {{37, 37, 0.02, "1,037"}, {20, 20, 0.1, "1,020"}, {-500, 50, 0.02, "500"}};
    auto& label = world.CreateObject("Label").AddComponent<engine::Text>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<std::pair<double, std::string>> shown;
        // Clears the text of the previous case so that it cannot be taken for a value of this one.
        label.SetText("");
        manager->SetNumberIncreaseEffect(label, 1000, c.value, 2);
        std::string previous = label.GetText();
        shown.emplace_back(world.GetClock().Time(), previous);
        // Runs until one more text than expected has appeared, or for 20 simulated seconds, so a
        // surplus change fails the size check below just as a missing one does. The text present
        // right after the call counts as the first entry.
        for (int frame = 0; frame < 20000 && shown.size() <= static_cast<std::size_t>(c.steps); ++frame) {
            world.Step(0.001, 0.001);
            if (label.GetText() != previous) {
                previous = label.GetText();
                shown.emplace_back(world.GetClock().Time(), previous);
            }
        }
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.steps));
        EXPECT_EQ(shown.back().second, c.last);
        // The world moves in steps of 1 ms, so a change is seen up to about a millisecond late;
        // the tolerance allows for that.
        EXPECT_NEAR(shown[1].first - shown[0].first, c.frameSeconds, 0.0015);
    }
    EXPECT_EQ(label.GetText(), "500")
        << "the last shown value stays: this scene has no main screen to redraw";
}

}  // namespace
}  // namespace lumbra
