#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/support/AllocationCounter.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiTestDriver.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/slots/SlotsManager.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

constexpr const char* kSpinButtonPath = "Game/Canvas/UIManager/BasePanel/SlotsPanel/Spin";
constexpr const char* kSpinCounter = "BasePanel/MainPanel/SpinTimes/Value";

// Every character as wide as the next, as a headless renderer measures.
class EvenGlyphs : public engine::GlyphMetrics {
  public:
    float Advance(std::string_view text) const override { return 10.0f * static_cast<float>(text.size()); }
    float LineHeight() const override { return 20; }
};

// What a renderer does with the texts of every frame it draws: the frame's draw list built and
// each text in it laid out into a layout kept for that text.
class TextLayingDrawer {
  public:
    void Frame(const engine::World& world) {
        mList.Build(world);
        for (const engine::DrawCommand& command : mList.Commands()) {
            if (command.text != nullptr) {
                command.text->LayOut(mMetrics, command.rect.width, 1, mLayouts[command.text]);
            }
        }
    }

  private:
    engine::DrawList mList;
    EvenGlyphs mMetrics;
    std::unordered_map<const engine::Text*, engine::TextLayout> mLayouts;
};

class SpinTextScene : public testing::GameScene {
  protected:
    void SetUp() override {
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        // Plain no-win lines and spins enough to never run dry: no bonus screen opens over the
        // reels, and the counter changes on every spin.
        GameData::Instance().SpinTimes.Value = 1'000'000;
        GameRewardManager::Instance().OriginalSlots.clear();
        for (auto& row : GameRewardManager::Instance().SlotsWeights) {
            row = {0, 0, 0, 0, 0, 0, 1};
        }
        // The stand-ins keep what they hear: room made up front, so that their lists growing is
        // not counted as the game's.
        for (auto* heard : {&Audio.Music, &Audio.Sounds, &Audio.LoopedSounds, &Audio.Stopped, &Audio.Faded,
                            &Session.Events, &Session.Assets}) {
            heard->reserve(4096);
        }
    }
    // One spin pressed and played until every reel has stopped, with the texts laid out on every
    // frame; false when the press did not start one or the reels never stopped.
    bool DrawnSpin(TextLayingDrawer& drawer) {
        if (!engine::Click(*World, kSpinButtonPath)) {
            return false;
        }
        for (int frame = 0; frame < 600; ++frame) {
            StepFrame();
            drawer.Frame(*World);
            if (!SlotsManager::IsRunning) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(SpinTextScene, SpinsWithTheCounterChangingLayTheirTextsOutWithoutAllocating) {
    TextLayingDrawer drawer;
    drawer.Frame(*World);
    // Two spins seen first: every text that shows during one has been laid out at each length
    // the counter takes (1,000,000 counting down stays seven digits).
    ASSERT_TRUE(DrawnSpin(drawer));
    ASSERT_TRUE(DrawnSpin(drawer));
    const std::string before = TextOf(kSpinCounter);
    std::size_t allocations = 0;
    bool spun = true;
    {
        engine::testing::AllocationScope scope;
        for (int spin = 0; spin < 3 && spun; ++spin) {
            spun = DrawnSpin(drawer);
        }
        allocations = scope.Count();
    }
    ASSERT_TRUE(spun) << "every spin started and landed";
    EXPECT_NE(TextOf(kSpinCounter), before) << "the counter changed while counted";
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace lumbra
