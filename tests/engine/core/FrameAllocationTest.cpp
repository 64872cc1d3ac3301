/*
 * Counts heap allocations during world frames to show that a steady frame makes none, even with
 * many objects, pending timed calls and running coroutines. The first test has a behaviour
 * allocate on purpose, which shows that the counter works and that a count of zero means
 * something. Both run the world before they start counting, so that first-frame work stays out of
 * the result.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/support/AllocationCounter.h"

namespace engine {
namespace {

struct Ticker : Behaviour {
    using Behaviour::Behaviour;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedSteps; }
    int updates = 0;
    int fixedSteps = 0;
};

Routine WaitsLong() {
    for (;;) {
        co_await WaitForSeconds{1000};
    }
}

Routine EveryFrame(int& frames) {
    for (;;) {
        ++frames;
        co_await NextFrame();
    }
}

TEST(FrameAllocation, TheCounterSeesAnAllocationInAFrame) {
    World world;
    struct Allocates : Behaviour {
        using Behaviour::Behaviour;
        void Update() override { kept.push_back(std::make_unique<int>(1)); }
        std::vector<std::unique_ptr<int>> kept;
    };
    world.CreateObject("A").AddComponent<Allocates>();
    world.RunFrame(0.016);
    testing::AllocationScope allocations;
    world.RunFrame(0.016);
    EXPECT_GE(allocations.Count(), 1u);
}

TEST(FrameAllocation, AFrameInWhichNothingIsDueAllocatesNothing) {
    World world;
    GameObject& root = world.CreateObject("Root");
    std::vector<Ticker*> tickers;
    for (int branch = 0; branch < 40; ++branch) {
        GameObject& parent = world.CreateObject("Branch", &root);
        for (int leaf = 0; leaf < 50; ++leaf) {
            GameObject& node = world.CreateObject("Leaf", &parent);
            // 5 of the 50 leaves in each of 40 branches: 200 tickers among 2000 leaves.
            if (leaf % 10 == 0) {
                tickers.push_back(&node.AddComponent<Ticker>());
            }
        }
    }
    int frames = 0;
    for (std::size_t i = 0; i < tickers.size(); ++i) {
        // Due from 500 s on, far past the 1.5 s simulated, so these calls stay pending throughout.
        tickers[i]->Invoke([] {}, 500.0 + static_cast<double>(i));
        tickers[i]->StartRoutine(i % 2 ? WaitsLong() : EveryFrame(frames));
    }
    world.Step(0.5);  // warm-up: Start calls, first waits, list capacities

    testing::AllocationScope allocations;
    world.Step(1.0);
    EXPECT_EQ(allocations.Count(), 0u);
    EXPECT_GT(tickers.front()->updates, 60);
    EXPECT_GT(tickers.front()->fixedSteps, 50);
    // Half of the 200 tickers, those with even i, run EveryFrame and share this counter; 60 frames
    // each make 6000.
    EXPECT_GT(frames, 60 * 100);
}

}  // namespace
}  // namespace engine
