/*
 * Shows the lotto panel to a scripted client and login instead of a network service, and reads its
 * two faces, numbers held and login view, from screenshots. The fixture installs the scripts
 * before loading ends; each test then sets what the client holds, calls Open and takes its shot.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTestDriver.h"
#include "game/support/ScriptedLotto.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::ScreenArea;
using testing::ShareGold;
using testing::WindowedRunRequested;

// Today's midnight (UTC) by the device clock, which the windowed game's session follows.
std::int64_t LottoShotToday() {
    // Flooring to whole days drops the time of day: 1'709'550'000'000 ms becomes
    // 1'709'510'400'000, a multiple of 86'400'000.
    const auto now = std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::floor<std::chrono::days>(now).time_since_epoch())
        .count();
}

class LottoWindowed : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!WindowedRunRequested()) {
            GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
        }
        // The week's draw four days from now.
        const std::int64_t today = LottoShotToday();
        // Adding 86'399'000 ms to a midnight gives 23:59:59 of that day. The daily draw therefore
        // covers today, and the weekly one, begun two days ago, is still open.
        lotto.Activities = {
            {"d", "d", "daily", today, today + 86'399'000},
            {"w", "w", "week", today - 2 * 86'400'000LL, today + 4 * 86'400'000LL + 86'399'000}};
        game.world.Get<GameServices>().SetLotto(lotto);
        game.world.Get<GameServices>().SetLottoLogin(login);
        ASSERT_TRUE(game.RunPastLoading());
    }
    void Open() {
        GameData::Instance().Ticket.AddValue(320, ShowType::Nil);
        UIManager::Instance()->Show(GamePanel::LottoPanel);
        game.Frames(60);
    }
    engine::GameObject& Part(const std::string& path) {
        return *game.world.Find("Game/Canvas/UIManager/FirstLevelPanel/LottoPanel/" + path);
    }

    testing::WindowedGame game;
    testing::ScriptedLottoClient lotto;
    // Built from the client above, so it has to stay declared after it.
    testing::ScriptedLottoLogin login{lotto};
};

// Logged in: the held numbers sit on gold plates, the empty slots offer entries.
TEST_F(LottoWindowed, TheLottoWithTheNumbersHeld) {
    // Set before Open, so that the panel is first shown with the numbers already there.
    lotto.Bound = true;
    lotto.Numbers.Daily = {"100234", "100587"};
    lotto.Numbers.Week = {"700012"};
    Open();
    auto shot = game.Shoot("lotto-numbers.png");
    ASSERT_NE(shot, nullptr);
    const SDL_Rect held = ScreenArea(*game.app, Part("Logined/DailyLotto/Lottos/Slot0"), 12);
    // Two daily numbers are held, so Slot3 lies beyond them and has to be empty.
    const SDL_Rect empty = ScreenArea(*game.app, Part("Logined/DailyLotto/Lottos/Slot3"), 12);
    EXPECT_GT(ShareGold(*shot, held), 0.5) << "a held number is on a gold plate";
    EXPECT_LT(ShareGold(*shot, empty), 0.2) << "an empty slot is a dark inset";
}

// Not logged in: the first tap brings the login view.
TEST_F(LottoWindowed, TheLoginView) {
    // The client's Bound flag is left as it was constructed, unlike in the test above.
    Open();
    ASSERT_TRUE(engine::Click(game.world, "Game/Canvas/UIManager/FirstLevelPanel/LottoPanel/Check"));
    game.Frames(10);
    auto shot = game.Shoot("lotto-login.png");
    ASSERT_NE(shot, nullptr);
    const SDL_Rect board = ScreenArea(*game.app, Part("Login"), 30);
    EXPECT_GT(testing::MeanBrightness(*shot, board), 30) << "the login board is drawn";
}

}  // namespace
}  // namespace lumbra
