/*
 * Checks that a World's frames alone carry asynchronous work to its end: web replies through
 * WebSystem and worker results through MainThreadDispatcher. Both tests run frames with a short
 * sleep between them, up to 2000, until the task completes, then compare thread ids.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/async/MainThreadDispatcher.h"
#include "engine/core/World.h"
#include "engine/web/LoopbackServer.h"
#include "engine/web/WebSystem.h"

namespace engine {
namespace {

// Notes the thread on which the code after the await runs. Both references must outlive the task,
// as resumedOn is written only on resumption.
Task<int> FetchStatus(World& world, std::string url, std::thread::id& resumedOn) {
    WebRequest request(WebMethod::Get, std::move(url));
    const WebResponse response = co_await world.Get<WebSystem>().Send(std::move(request));
    resumedOn = std::this_thread::get_id();
    co_return response.statusCode;
}

TEST(WorldWeb, RepliesCompleteDuringAFrameOnTheMainThread) {
    testing::LoopbackServer server;
    World world;
    std::thread::id resumedOn;
    Task<int> task = FetchStatus(world, server.Url("/status/204"), resumedOn);
    for (int frame = 0; frame < 2000 && !task.IsCompleted(); ++frame) {
        world.RunFrame(0.016);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 204);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(WorldWeb, BackgroundWorkCompletesAtTheStartOfAFrame) {
    World world;
    auto& dispatcher = world.Get<MainThreadDispatcher>();
    Task<std::thread::id> task = dispatcher.Workers().Submit([] { return std::this_thread::get_id(); });
    for (int frame = 0; frame < 2000 && !task.IsCompleted(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        world.RunFrame(0.016);
    }
    ASSERT_TRUE(task.IsCompleted());
    // The job returns the id of the thread it ran on, which must not be the test's own.
    EXPECT_NE(task.Result(), std::this_thread::get_id());
}

}  // namespace
}  // namespace engine
