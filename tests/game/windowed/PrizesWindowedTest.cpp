/*
 * Follows a lotto prize through the real window: a win is shown, cashed out and its account typed
 * and stored, then a list of winners is filled with downloaded avatars. Typing goes through SDL's
 * event queue, so the path from window to input field is covered too. The avatars come from an
 * HTTP server run on a second thread inside the test, and the list itself from a scripted service.
 * Each row is matched to its picture by colour, which is why the server, the rows and the final
 * check index the same colour table.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/ImageCodec.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiTestDriver.h"
#include "game/lotto/AvatarIcon.h"
#include "game/lotto/LottoManager.h"
#include "game/lotto/ScriptedPrizes.h"
#include "game/ui/UIManager.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::Rgb;
using testing::ScreenArea;
using testing::ShareGold;
using testing::ShareNear;

// What SDL hands the window when the player types `text` (at most 31 bytes a time).
void PrizesTypeOnSdl(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event starts zeroed and the last byte is never written, so the text stays terminated;
    // anything longer than the buffer is cut. SDL copies the event when it is pushed, so a local
    // one is enough.
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    SDL_PushEvent(&event);
}

// Sends the press alone, without a release, and fills in just the key symbol and the pressed
// state.
void PrizesKeyOnSdl(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

constexpr Rgb kAvatarColours[] = {
    {0xff, 0x6b, 0x6b}, {0x3e, 0xe0, 0xb0}, {0x8f, 0x7b, 0xff}, {0xff, 0xc9, 0x4a}};

// A round avatar of one colour, as the service's generated pictures are.
std::string PrizesAvatarPng(Rgb colour) {
    engine::PixelImage image = engine::PixelImage::Blank(96, 96, engine::PixelFormat::RGBA32);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            // A disc of radius 46 about (48, 48): pixel (48, 2) is exactly 46 away and is painted,
            // (48, 1) is not. Pixels outside keep what Blank gave them.
            if ((x - 48) * (x - 48) + (y - 48) * (y - 48) <= 46 * 46) {
                std::uint8_t* p = image.At(x, y);
                p[0] = static_cast<std::uint8_t>(colour.r);
                p[1] = static_cast<std::uint8_t>(colour.g);
                p[2] = static_cast<std::uint8_t>(colour.b);
                p[3] = 255;
            }
        }
    }
    std::string error;
    const std::vector<std::uint8_t> png = engine::EncodePng(image, error);
    // Built from a range rather than a C string, because PNG data contains zero bytes that would
    // end it early.
    return std::string(png.begin(), png.end());
}

// A win on show in a real window: the prize in gold over the burst, the period and the cash-out.
TEST(PrizesWindowed, AWinAndItsCashOut) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    LottoWin win;
    win.Id = "w1";
    win.AssetValue = 5000;
    // Both times are midnights in UTC, six days apart (518'400'000 ms).
    win.BeginTime = 1'709'510'400'000;
    win.EndTime = 1'710'028'800'000;
    // The win and its index are in place before the panel is shown, so that it has a prize to
    // display from its first frame.
    game.world.Get<LottoManager>().LottoData = {win};
    game.world.Get<LottoManager>().LottoIndex = 0;
    UIManager::Instance()->Show(GamePanel::WinPanel);
    game.Frames(90);  // the pop-open effect and the burst's opening
    engine::GameObject* board = game.world.Find("Game/Canvas/UIManager/SecondLevelPanel/WinPanel/Board");
    ASSERT_NE(board, nullptr);
    auto shot = game.Shoot("lotto-win.png");
    ASSERT_NE(shot, nullptr);
    engine::SdlApp& app = *game.app;
    EXPECT_GT(ShareGold(*shot, ScreenArea(app, *board->Find("PP/Value"), 10)), 0.08) << "the prize in gold";
    EXPECT_GT(ShareGold(*shot, ScreenArea(app, *board->Find("Background"), 30)), 0.2) << "the gold burst";
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, *board->Find("CashOut"), 12), Rgb{0x3e, 0xe0, 0xb0}), 0.5)
        << "the mint cash-out button";

    // The payout it leads to, with the account the player typed.
    ASSERT_TRUE(engine::ClickAt(game.world, *board->Find("CashOut")));
    game.Frames(40);
    engine::GameObject* payout = game.world.Find("Game/Canvas/UIManager/SecondLevelPanel/AddressPanel/Board");
    ASSERT_NE(payout, nullptr);
    engine::GameObject& field = *payout->Find("PP/InputField");
    EXPECT_FALSE(SDL_IsTextInputActive()) << "keys are only keys until a field takes the keyboard";
    ASSERT_TRUE(engine::ClickAt(game.world, field));
    game.Frames(1);
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Typed through SDL's text events, with a Backspace over a two-byte character.
    PrizesTypeOnSdl("winner@example.c\xC3\xB6");
    // The first text ends in "c" and a two-byte "ö". Backspace has to remove both bytes, so that
    // "om" completes the "com" expected below; taking one byte would leave a broken character in
    // the middle.
    PrizesKeyOnSdl(SDLK_BACKSPACE);
    PrizesTypeOnSdl("om");
    game.Frames(2);
    EXPECT_EQ(field.GetComponent<engine::InputField>()->GetText(), "winner@example.com");
    auto form = game.Shoot("lotto-payout.png");
    ASSERT_NE(form, nullptr);
    EXPECT_GT(ShareNear(*form, ScreenArea(app, *payout->Find("PP/InputField"), 8), Rgb{0xff, 0xff, 0xff}),
              0.5)
        << "the white account field";
    EXPECT_GT(ShareGold(*form, ScreenArea(app, *payout->Find("PP/Value"), 10)), 0.05) << "the prize, in gold";
    EXPECT_GT(ShareNear(*form, ScreenArea(app, *field.Find("Text"), 0), Rgb{0x2b, 0x2b, 0x3b}), 0.02)
        << "the typed account, in ink";

    PrizesKeyOnSdl(SDLK_RETURN);
    game.Frames(1);
    EXPECT_FALSE(SDL_IsTextInputActive()) << "Enter ends the edit";
    ASSERT_TRUE(engine::ClickAt(game.world, *payout->Find("Confirm")));
    game.Frames(2);
    // The account is looked up in the store, not in the field, which proves that Confirm saved
    // what was typed.
    EXPECT_EQ(game.store.GetString("ppAccount"), "winner@example.com");
}

// The winner list with the avatars the service's addresses point at, fetched from a loopback
// server and drawn in each row.
TEST(PrizesWindowed, TheWinnerListWithAvatars) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    httplib::Server server;
    for (int i = 0; i < 4; ++i) {
        // Each route's handler owns its picture, encoded once here, so requests on the serving
        // thread share no buffer with the test.
        server.Get(
            "/avatar/" + std::to_string(i) + ".png",
            [png = PrizesAvatarPng(kAvatarColours[i])](const httplib::Request&, httplib::Response& response) {
                response.set_content(png, "image/png");
            });
    }
    // Binding comes before the thread starts, because the rows below need the port number in their
    // addresses.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    // A failed ASSERT returns from the test at once, and destroying a thread that is still
    // joinable ends the program. This guard stops the server and joins on every return. Being
    // declared before the game, it is destroyed after it, so the server outlives whatever the game
    // is still fetching.
    struct Stop {
        httplib::Server& server;
        std::thread& thread;
        ~Stop() {
            server.stop();
            thread.join();
        }
    } stop{server, serving};

    // Declared before the game so that the folder is still there until the game is gone.
    engine::testing::TempFolder downloads;
    testing::WindowedGame game;
    game.world.Get<engine::Resources>().Mount(AvatarLoader::mountName, downloads.Path());
    testing::ScriptedPrizes prizes;
    game.world.Get<GameServices>().SetPrizes(prizes);
    ASSERT_TRUE(game.RunPastLoading());
    UIManager::Instance()->Show(GamePanel::WinnerPanel);
    const char* names[] = {"Alexandria", "Bob", "Chen Wei", "Dolores"};
    std::vector<LottoWin> page;
    // Six rows share four pictures: rows 4 and 5 repeat the names and addresses of rows 0 and 1.
    // Rows 0 and 3 get the larger prize.
    for (int i = 0; i < 6; ++i) {
        LottoWin winner;
        winner.Id = "r" + std::to_string(i);
        winner.Name = names[i % 4];
        winner.AssetValue = i % 3 == 0 ? 5000 : 500;
        winner.HeadImage =
            "http://127.0.0.1:" + std::to_string(port) + "/avatar/" + std::to_string(i % 4) + ".png";
        page.push_back(winner);
    }
    ASSERT_TRUE(prizes.AnswerPage(page));
    game.Frames(2);
    engine::GameObject* content = game.world.Find(
        "Game/Canvas/UIManager/SecondLevelPanel/WinnerPanel/Board/ScrollView/Viewport/Content");
    ASSERT_NE(content, nullptr);
    // Only Loading keeps the wait going. Any other state counts as finished, so whether the
    // picture really arrived is checked per row after the screenshot.
    const auto allIn = [&] {
        for (const auto& row : content->Children()) {
            if (row->Find("Icon")->GetComponent<AvatarIcon>()->GetState() == AvatarIcon::State::Loading) {
                return false;
            }
        }
        return true;
    };
    // Downloads take real time, not frames, so the limit is by the clock; the short sleep leaves
    // the other threads room to work.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!allIn() && std::chrono::steady_clock::now() < giveUp) {
        game.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(allIn());
    game.Frames(40);  // the pop-open effect
    auto shot = game.Shoot("lotto-winners.png");
    ASSERT_NE(shot, nullptr);
    engine::SdlApp& app = *game.app;
    // The first four rows cover each colour once, and there the row number is also the colour's
    // index.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        engine::GameObject& icon = *content->Find("Winner" + std::to_string(i) + "/Icon");
        EXPECT_EQ(icon.GetComponent<AvatarIcon>()->GetState(), AvatarIcon::State::Shown);
        EXPECT_GT(ShareNear(*shot, ScreenArea(app, icon, 20), kAvatarColours[i]), 0.6)
            << "the row's own avatar";
    }
}

}  // namespace
}  // namespace lumbra
