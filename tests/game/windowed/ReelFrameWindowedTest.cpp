#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UiTestDriver.h"
#include "game/services/GameServices.h"
#include "game/slots/SlotsManager.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

// The main screen through a whole spin as the program draws it (only the rectangles that
// changed, sprites from shared copies in opaque and blended parts, text from colour-baked
// textures) against a second renderer drawing every frame whole from nothing cached between
// them: the two must agree on every pixel within rounding, and the spin must have been drawn in
// part, not whole.
TEST(GameWindowed, TheSpinningScreenDrawnByChangesMatchesAFullRedraw) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    // Fixed looks and outcomes: this seed's first spin wins, so the banner, the lit pay line and
    // the coin burst (particles growing as they fly) join the reels in the frames compared.
    game.world.Get<GameServices>().Seed(14);
    ASSERT_TRUE(game.RunPastLoading());
    engine::SdlApp& app = *game.app;
    SDL_Renderer& renderer = app.Renderer();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(&renderer, &width, &height);
    engine::SdlRenderer full(renderer, game.world.Get<engine::Resources>(), engine::WindowOptions{}.fontFile,
                             engine::WindowOptions{}.displayFontFile);
    full.SetBackground(engine::WindowOptions{}.background);
    engine::TextureHandle target(
        SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    ASSERT_NE(target, nullptr) << SDL_GetError();
    std::vector<Uint32> expected(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    engine::DrawList list;

    // The full renderer draws every frame too: a shape's look depends on how it moved before.
    const auto drawFull = [&] {
        list.Build(game.world);
        SDL_SetRenderTarget(&renderer, target.get());
        full.Draw(list, app.Scaling());
        SDL_SetRenderTarget(&renderer, nullptr);
    };
    for (int frame = 0; frame < 3; ++frame) {
        game.world.RunFrame(1.0 / 60);
        app.PresentIfChanged();
        drawFull();
    }
    ASSERT_TRUE(
        engine::ClickAt(game.world, *game.world.Find("Game/Canvas/UIManager/BasePanel/SlotsPanel/Spin")));
    long long partialFrames = 0;
    int compared = 0;
    for (int frame = 0; frame < 600 && SlotsManager::IsRunning; ++frame) {
        game.world.RunFrame(1.0 / 60);
        const bool drawn = app.PresentIfChanged();
        drawFull();
        if (!drawn) {
            continue;
        }
        partialFrames += app.Drawer().RedrawnPixels() < static_cast<long long>(width) * height ? 1 : 0;
        if (frame % 4 != 0) {
            continue;
        }
        const std::optional<engine::PixelImage> shown = app.ReadFrame();
        ASSERT_TRUE(shown.has_value());
        SDL_SetRenderTarget(&renderer, target.get());
        ASSERT_EQ(
            SDL_RenderReadPixels(&renderer, nullptr, SDL_PIXELFORMAT_RGBA32, expected.data(), width * 4), 0)
            << SDL_GetError();
        SDL_SetRenderTarget(&renderer, nullptr);
        ++compared;
        int differing = 0;
        int firstX = -1;
        int firstY = -1;
        int largest = 0;
        for (int i = 0; i < width * height; ++i) {
            const std::size_t at = static_cast<std::size_t>(i) * engine::PixelImage::kBytesPerPixel;
            const Uint32 e = expected[static_cast<std::size_t>(i)];
            // A picture seen for the first time is drawn as a mesh before its copy exists, and the
            // two round a channel a few levels apart; stale or misplaced drawing differs by far more.
            constexpr int kRounding = 3;
            bool same = true;
            for (int c = 0; c < 3; ++c) {
                const int difference =
                    std::abs(static_cast<int>(shown->pixels[at + static_cast<std::size_t>(c)]) -
                             static_cast<int>((e >> (8 * c)) & 0xff));
                largest = std::max(largest, difference);
                same = same && difference <= kRounding;
            }
            if (!same && differing++ == 0) {
                firstX = i % width;
                firstY = i / width;
            }
        }
        EXPECT_EQ(differing, 0) << "frame " << frame << ": first at " << firstX << "," << firstY
                                << ", largest " << largest;
    }
    EXPECT_FALSE(SlotsManager::IsRunning) << "the spin ended";
    EXPECT_GT(compared, 20);
    EXPECT_GT(partialFrames, compared) << "the reels were redrawn in part";
}

}  // namespace
}  // namespace lumbra
