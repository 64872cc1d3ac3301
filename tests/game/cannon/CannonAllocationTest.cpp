#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/support/AllocationCounter.h"
#include "game/cannon/CannonAutoPlay.h"
#include "game/cannon/CannonPanel.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

// Plays without recording anything, so the count is the game's own.
class QuietAudio : public IGameAudio {
  public:
    void PlayMusic(const std::string&) override {}
    void ChangeMusic(const std::string&) override {}
    void PlaySound(const std::string&, bool) override {}
    void StopSound(const std::string&) override {}
    void FadeOutSound(const std::string&) override {}
    int AudioState() const override { return 0; }
    void SetAudioState(int) override {}
};

class CannonAllocations : public testing::GameScene {};

// The pools are the only objects play uses: over a whole volley (taps, flights, hits, explosions,
// planes leaving and coming back) no frame allocates, except that a hit writes the won coins
// through to the store and the service's asset ledger, whose records the stand-in session keeps,
// and the last frame, which opens the result screen.
TEST_F(CannonAllocations, AWholeGameAllocatesNothingPerFrameBeyondTheCreditOfAHit) {
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    QuietAudio quiet;
    World->Get<GameServices>().SetAudio(quiet);
    auto* panel = UIManager::Instance()->GetPanel<CannonPanel>(GamePanel::CannonPanel);
    ASSERT_NE(panel, nullptr);
    CannonAutoPlay player;
    const auto playGame = [&](bool count, std::size_t& quietFrames, std::size_t& hitFrames,
                              std::size_t& frames) {
        GameManager::Instance()->StartCannoGame();
        ASSERT_TRUE(StepUntil([&] { return panel->IsVisible(); }, 2));
        while (!UIManager::Instance()->CheckPanelIsOpen(GamePanel::CannonResultPanel)) {
            ASSERT_LT(frames, 60u * 60u) << "the game must end";
            const std::int32_t before = panel->totalReward;
            const bool offerBefore = UIManager::Instance()->CheckPanelIsOpen(GamePanel::MoreCannonPanel);
            std::size_t allocations = 0;
            {
                engine::testing::AllocationScope scope;
                player.Step(*World);
                World->Step(engine::World::kDefaultFrameSeconds);
                allocations = scope.Count();
            }
            const bool offerChanged =
                offerBefore != UIManager::Instance()->CheckPanelIsOpen(GamePanel::MoreCannonPanel);
            ++frames;
            if (!count) {
                continue;
            }
            if (panel->totalReward != before) {
                ++hitFrames;
            } else if (UIManager::Instance()->CheckPanelIsOpen(GamePanel::CannonResultPanel) ||
                       offerChanged) {
                // The volley has ended: the offer of more bullets opens or is declined (its event,
                // its message), or the result screen opens (its event, its total's text).
            } else if (allocations != 0) {
                ++quietFrames;
                ADD_FAILURE() << "frame " << frames << " allocated " << allocations << " times";
            }
        }
        panel->ClickNoThanksFromResult();
    };
    std::size_t quietFrames = 0;
    std::size_t hitFrames = 0;
    std::size_t frames = 0;
    // The first game grows the engine's queues and pools to what a game needs.
    playGame(false, quietFrames, hitFrames, frames);
    frames = 0;
    playGame(true, quietFrames, hitFrames, frames);
    EXPECT_EQ(quietFrames, 0u);
    EXPECT_GT(hitFrames, 0u) << "the game measured had hits";
    EXPECT_GT(frames, 300u) << "a whole volley of five, " << frames << " frames";
    EXPECT_EQ(panel->PlanesMade(), 3 * CannonPanel::PlaneCountBase);
    EXPECT_EQ(panel->CannonsMade(), CannonPanel::CannonCountBase);
}

}  // namespace
}  // namespace lumbra
