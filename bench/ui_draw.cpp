#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sample/SampleDirector.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace {

// Without a display SDL's offscreen driver still gives the software renderer a surface to draw on.
void ChooseVideoDriver() {
    if (!std::getenv("DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
}

std::unique_ptr<engine::SdlApp> OpenWindow(engine::World& world) {
    ChooseVideoDriver();
    engine::WindowOptions options;
    options.software = true;
    options.hidden = true;
    options.width = 720;
    options.height = 1280;
    return std::make_unique<engine::SdlApp>(world, options);
}

// Assets come from the nearest "assets" folder above the program (the source tree when run from
// the build folder).

// SDL queues draw calls until the frame is presented; a benchmark that only queued them would
// time the queueing and leave the drawing (of every frame at once) to the renderer's teardown.
void DrawFrame(engine::SdlApp& app) {
    app.Render();
    SDL_RenderFlush(&app.Renderer());
}

// One frame of the sample scene: the world's frame, the draw list and the software drawing.
void BM_SampleSceneFrame(benchmark::State& state) {
    engine::World world;
    auto app = OpenWindow(world);
    engine::LoadSampleScene(world);
    for (int i = 0; i < 30; ++i) {
        world.RunFrame(1.0 / 60);
        app->Render();
    }
    for (auto _ : state) {
        world.RunFrame(1.0 / 60);
        app->Render();
    }
}
BENCHMARK(BM_SampleSceneFrame)->Unit(benchmark::kMillisecond);

// 200 labels, of which state.range(0) change their string every frame. The counter shows how many
// run textures were rendered per frame: only the changed ones.
void BM_TextFrame(benchmark::State& state) {
    engine::World world;
    auto app = OpenWindow(world);
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.GetTransform().SetAnchorMin({0, 0});
    canvas.GetTransform().SetAnchorMax({1, 1});
    std::vector<engine::Text*> labels;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject& label = world.CreateObject("Label", &canvas);
        label.GetTransform().SetSizeDelta({170, 30});
        label.GetTransform().SetLocalPosition(
            {-270.0f + 180.0f * static_cast<float>(i % 4), 600.0f - 24.0f * static_cast<float>(i / 4), 0});
        engine::Text& text = label.AddComponent<engine::Text>();
        text.SetFontSize(20);
        text.SetText("Label " + std::to_string(i) + " <color=#ffc94a>+100</color>");
        labels.push_back(&text);
    }
    const auto changing = static_cast<int>(state.range(0));
    long long frame = 0;
    char buffer[64];
    DrawFrame(*app);
    const std::size_t rendersBefore = app->Drawer().TextRenders();
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < changing; ++i) {
            std::snprintf(buffer, sizeof buffer, "Changing %lld", frame + i);
            labels[static_cast<std::size_t>(i * 40)]->SetText(buffer);
        }
        DrawFrame(*app);
    }
    state.counters["textures/frame"] = static_cast<double>(app->Drawer().TextRenders() - rendersBefore) /
                                       static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextFrame)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// The same 200 labels as the program draws them (only what changed, then presented), with
// state.range(0) of them changing every frame: the unchanged ones cost nothing.
void BM_TextFrameAsDrawn(benchmark::State& state) {
    engine::World world;
    auto app = OpenWindow(world);
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.GetTransform().SetAnchorMin({0, 0});
    canvas.GetTransform().SetAnchorMax({1, 1});
    std::vector<engine::Text*> labels;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject& label = world.CreateObject("Label", &canvas);
        label.GetTransform().SetSizeDelta({170, 30});
        label.GetTransform().SetLocalPosition(
            {-270.0f + 180.0f * static_cast<float>(i % 4), 600.0f - 24.0f * static_cast<float>(i / 4), 0});
        engine::Text& text = label.AddComponent<engine::Text>();
        text.SetFontSize(20);
        text.SetText("Label " + std::to_string(i) + " <color=#ffc94a>+100</color>");
        labels.push_back(&text);
    }
    const auto changing = static_cast<int>(state.range(0));
    long long frame = 0;
    char buffer[64];
    app->PresentIfChanged();
    const std::size_t rendersBefore = app->Drawer().TextRenders();
    long long redrawn = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < changing; ++i) {
            std::snprintf(buffer, sizeof buffer, "Changing %lld", frame + i);
            labels[static_cast<std::size_t>(i * 40)]->SetText(buffer);
        }
        if (app->PresentIfChanged()) {
            redrawn += app->Drawer().RedrawnPixels();
        }
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["textures/frame"] =
        static_cast<double>(app->Drawer().TextRenders() - rendersBefore) / frames;
    state.counters["redrawn_kpx/frame"] = static_cast<double>(redrawn) / frames / 1000.0;
}
BENCHMARK(BM_TextFrameAsDrawn)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

// The same 200 unchanged labels, each wrapped at its width with an outline and a drop shadow:
// three textured quads per piece, and still nothing rendered again. Held still (argument 0), they
// are drawn from the renderer's still layer after half a second: the frame is one copy of it.
// Moved by a pixel every frame (argument 1), every run is drawn again with its outline and shadow.
void BM_TextFrameWithEffects(benchmark::State& state) {
    engine::World world;
    auto app = OpenWindow(world);
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.GetTransform().SetAnchorMin({0, 0});
    canvas.GetTransform().SetAnchorMax({1, 1});
    engine::GameObject& labels = world.CreateObject("Labels", &canvas);
    labels.GetTransform().SetAnchorMin({0, 0});
    labels.GetTransform().SetAnchorMax({1, 1});
    for (int i = 0; i < 200; ++i) {
        engine::GameObject& label = world.CreateObject("Label", &labels);
        label.GetTransform().SetSizeDelta({170, 30});
        label.GetTransform().SetLocalPosition(
            {-270.0f + 180.0f * static_cast<float>(i % 4), 600.0f - 24.0f * static_cast<float>(i / 4), 0});
        engine::Text& text = label.AddComponent<engine::Text>();
        text.SetFontSize(20);
        text.SetWordWrap(true);
        text.SetOutlineWidth(2);
        text.SetShadowColor({0, 0, 0, 0.6f});
        text.SetText("Label " + std::to_string(i) + " <color=#ffc94a>+100</color>");
    }
    const bool moving = state.range(0) != 0;
    DrawFrame(*app);
    const std::size_t rendersBefore = app->Drawer().TextRenders();
    long long frame = 0;
    for (auto _ : state) {
        if (moving) {
            // One canvas unit is one pixel of this window: each run is still copied 1:1.
            labels.GetTransform().SetLocalPosition({static_cast<float>(++frame % 2), 0, 0});
        }
        DrawFrame(*app);
    }
    state.counters["textures/frame"] = static_cast<double>(app->Drawer().TextRenders() - rendersBefore) /
                                       static_cast<double>(state.iterations());
    state.counters["layered_commands"] = static_cast<double>(app->Drawer().LayeredCommands());
}
BENCHMARK(BM_TextFrameWithEffects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A coin counter rolling by 7 every frame with tabular digits: only the digits that changed are
// rendered again, not the label.
void BM_RollingCounter(benchmark::State& state) {
    engine::World world;
    auto app = OpenWindow(world);
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.GetTransform().SetAnchorMin({0, 0});
    canvas.GetTransform().SetAnchorMax({1, 1});
    engine::GameObject& label = world.CreateObject("Counter", &canvas);
    label.GetTransform().SetSizeDelta({400, 60});
    engine::Text& counter = label.AddComponent<engine::Text>();
    counter.SetFontSize(40);
    counter.SetTabularDigits(true);
    long long coins = 100000;
    char buffer[64];
    DrawFrame(*app);
    const std::size_t rendersBefore = app->Drawer().TextRenders();
    for (auto _ : state) {
        coins += 7;
        std::snprintf(buffer, sizeof buffer, "Coins %lld", coins);
        counter.SetText(buffer);
        DrawFrame(*app);
    }
    state.counters["textures/frame"] = static_cast<double>(app->Drawer().TextRenders() - rendersBefore) /
                                       static_cast<double>(state.iterations());
}
BENCHMARK(BM_RollingCounter)->Unit(benchmark::kMicrosecond);

// The backend-neutral part alone: walking the sample scene into draw commands.
void BM_SampleDrawListBuild(benchmark::State& state) {
    engine::World world;
    engine::LoadSampleScene(world);
    world.Step(0.5);
    engine::DrawList list;
    for (auto _ : state) {
        list.Build(world);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_SampleDrawListBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
