#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/WindowedSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/PictureLoading.h"
#include "engine/ui/UiComponents.h"

namespace engine {
namespace {

using testing::ReadFrame;
using testing::SoftwareWindow;

using WindowedSpriteLoading = testing::WindowedTest;

// A coin under a full-screen board, as the main screen lies under the
// loading screen.
constexpr const char* kCovered = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Coin", "transform": { "size": [240, 240] },
      "components": [ { "type": "Image", "sprite": "sprites/coin_small" } ] },
    { "name": "Board", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
      "components": [ { "type": "Image", "sprite": "sprites/backdrop" } ] }
  ]
})";

int Different(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

// The first frame decodes what it shows; the picture under the opaque board is left to a worker
// and counted as loading until it is in. Once the board goes, the coin is there in the very
// first frame that shows it.
TEST_F(WindowedSpriteLoading, PicturesUnderAnOpaqueBoardLoadBehindItAndShowWholeWhenItGoes) {
    SdlApp& app = Open(SoftwareWindow(450, 800));
    world.Instantiate(Template::Parse(kCovered, "covered.json"));
    const PictureLoading& loading = world.Get<PictureLoading>();
    const auto frame = [&] {
        app.Present();
        world.RunFrame(1.0 / 60);
        app.Render();
        return ReadFrame(app);
    };

    frame();
    EXPECT_EQ(loading.StartedCount(), 2) << "the board's picture and the coin's";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (loading.Busy() && std::chrono::steady_clock::now() < deadline) {
        app.Drawer().TakeDecodedPictures();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(loading.Busy()) << "the worker never finished the coin's picture";

    world.Find("Canvas/Board")->SetActive(false);
    const std::vector<Uint32> coin = frame();
    world.Find("Canvas/Coin")->SetActive(false);
    const std::vector<Uint32> empty = frame();
    // The coin is 150 x 150 pixels at this size; most of its disc differs from the background.
    EXPECT_GT(Different(coin, empty), 150 * 150 / 2);
}

// A board that lets the screen through hides nothing: the first frame decodes every picture it
// draws, and nothing is left loading.
TEST_F(WindowedSpriteLoading, ABoardThatLetsTheScreenThroughHidesNothing) {
    SdlApp& app = Open(SoftwareWindow(450, 800));
    world.Instantiate(Template::Parse(kCovered, "covered.json"));
    world.Find("Canvas/Board")->GetComponent<Image>()->SetAlpha(0.5f);
    world.RunFrame(1.0 / 60);
    app.Render();
    const PictureLoading& loading = world.Get<PictureLoading>();
    EXPECT_EQ(loading.StartedCount(), 2);
    EXPECT_FALSE(loading.Busy());
    EXPECT_EQ(app.Drawer().PicturesOutstanding(), 0u);
}

}  // namespace
}  // namespace engine
