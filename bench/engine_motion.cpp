/*
 * Times tweens, trigger contacts and a mix of both with pending invokes, in worlds that draw
 * nothing. Each benchmark builds its world and advances it once before the timed loop, so object
 * creation stays out of the figures. The tween and mixed benchmarks time whole frames, while the
 * trigger ones call the trigger system directly.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/TriggerSystem.h"
#include "engine/tween/TweenSystem.h"

namespace {

using namespace engine;

// Gives each contact a handler to call when it begins or ends. The mixed benchmark also uses it as
// a plain behaviour to hang invokes on.
struct Counter : Behaviour, ITriggerHandler {
    using Behaviour::Behaviour;
    void OnTriggerEnter2D(BoxCollider2D&) override { ++enters; }
    void OnTriggerExit2D(BoxCollider2D&) override { ++exits; }
    long enters = 0;
    long exits = 0;
};

// A frame of an otherwise empty world with 300 transform and value tweens that never end.
void BM_TweenSystemUpdate300(benchmark::State& state) {
    World world;
    TweenSystem& tweens = world.Get<TweenSystem>();
    for (int i = 0; i < 300; ++i) {
        GameObject& object = world.CreateObject("T", nullptr);
        // The three kinds get 100 tweens each. Move durations run from 1.0 s at i = 0 to 3.97 s at
        // i = 297, so the moves do not all turn round in the same frame.
        if (i % 3 == 0) {
            tweens.Move(object, {100, 50, 0}, 1.0 + i * 0.01)
                .SetLoops(-1, LoopType::Yoyo)
                .SetEase(Ease::OutBack);
        } else if (i % 3 == 1) {
            tweens.Scale(object, 1.3f, 0.5).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutBack);
        } else {
            tweens.RotateZ(object, 360, 2.0).SetRelative().SetLoops(-1).SetEase(Ease::InCubic);
        }
    }
    world.RunFrame(1.0 / 60);
    for (auto _ : state) {
        world.RunFrame(1.0 / 60);
    }
    state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_TweenSystemUpdate300)->Unit(benchmark::kMicrosecond);

// 50 colliders in a row, each overlapping its neighbours; `churn` moves every other one each step so
// contacts start and end every step, otherwise the contacts hold.
void TriggerStep(benchmark::State& state, bool churn) {
    World world;
    std::vector<GameObject*> objects;
    // Boxes 40 wide stand 30 apart, so neighbours overlap by 10, while boxes two apart leave a gap
    // of 20. That makes 49 touching pairs.
    for (int i = 0; i < 50; ++i) {
        GameObject& object = world.CreateObject("C");
        object.GetTransform().SetLocalPosition({static_cast<float>(i * 30), 0, 0});
        object.AddComponent<BoxCollider2D>().SetSize({40, 40});
        object.AddComponent<Counter>();
        objects.push_back(&object);
    }
    TriggerSystem& triggers = world.Get<TriggerSystem>();
    world.RunFrame(0.02);
    int step = 0;
    for (auto _ : state) {
        if (churn) {
            // Each touching pair has one even index. On odd steps the even boxes rise to y = 100,
            // clear of the 40-high row, and all 49 pairs part; on even steps they return and all
            // 49 meet again.
            ++step;
            for (std::size_t i = 0; i < objects.size(); i += 2) {
                objects[i]->GetTransform().SetLocalPosition(
                    objects[i]->GetTransform().LocalPosition().WithY((step % 2) ? 100.0f : 0.0f));
            }
        }
        triggers.FixedUpdate();
    }
    // This is the count after the last step, so with churn it depends on whether the number of
    // steps was odd or even.
    state.counters["contacts"] = static_cast<double>(triggers.ContactCount());
}
void BM_TriggerStep50(benchmark::State& state) {
    TriggerStep(state, false);
}
void BM_TriggerStep50Churn(benchmark::State& state) {
    TriggerStep(state, true);
}
BENCHMARK(BM_TriggerStep50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerStep50Churn)->Unit(benchmark::kMicrosecond);

// One headless frame of a 2,000-node tree with 300 running tweens, 200 pending invokes and 50
// triggers (a fixed step runs in five of every six 60 Hz frames).
void BM_Frame2000Nodes300Tweens200Invokes50Triggers(benchmark::State& state) {
    World world;
    GameObject& root = world.CreateObject("Root");
    std::vector<GameObject*> nodes;
    for (int branch = 0; branch < 40; ++branch) {
        GameObject& parent = world.CreateObject("Branch", &root);
        // 40 branches with 49 leaves each make 2,000 nodes below the root. Only the 1,960 leaves
        // go into the list, so the indices below must stay under 1,960.
        for (int leaf = 0; leaf < 49; ++leaf) {
            nodes.push_back(&world.CreateObject("Leaf", &parent));
        }
    }
    TweenSystem& tweens = world.Get<TweenSystem>();
    for (int i = 0; i < 300; ++i) {
        tweens.LocalMove(*nodes[static_cast<std::size_t>(i) * 6], {0, 20, 0}, 0.8)
            .SetRelative()
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::OutCubic);
    }
    for (int i = 0; i < 200; ++i) {
        // Delays start at a million seconds, so the invokes stay pending and only the cost of
        // holding them is measured.
        nodes[static_cast<std::size_t>(i) * 9 + 1]->AddComponent<Counter>().Invoke([] {}, 1e6 + i);
    }
    for (int i = 0; i < 50; ++i) {
        // The highest index is 49 * 39 + 2 = 1913. Modulo 3, tweened leaves have index 0, invoking
        // leaves 1 and these 2, so no leaf has two roles and no tween moves a collider.
        GameObject& object = *nodes[static_cast<std::size_t>(i) * 39 + 2];
        object.GetTransform().SetLocalPosition(
            {static_cast<float>(i % 10) * 30, static_cast<float>(i / 10) * 30, 0});
        object.AddComponent<BoxCollider2D>().SetSize({40, 40});
    }
    world.Step(0.5);
    for (auto _ : state) {
        world.RunFrame(1.0 / 60);
    }
}
BENCHMARK(BM_Frame2000Nodes300Tweens200Invokes50Triggers)->Unit(benchmark::kMicrosecond);

}  // namespace
