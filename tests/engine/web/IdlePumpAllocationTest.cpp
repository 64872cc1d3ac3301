/*
 * Completes one request against a local server, then counts allocations while the client is pumped
 * with nothing left to do.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/support/AllocationCounter.h"
#include "engine/web/LoopbackServer.h"
#include "engine/web/WebClient.h"

namespace engine {
namespace {

TEST(WebClient, AnIdlePumpAfterARequestAllocatesNothing) {
    testing::LoopbackServer server;
    WebClient client;
    auto task = client.Send({WebMethod::Get, server.Url("/echo"), {}, {}, 10});
    for (int i = 0; i < 20000 && !task.IsCompleted(); ++i) {
        client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsCompleted());
    // A failed request would leave the client in a different state from the one measured here.
    ASSERT_TRUE(task.Result().Succeeded()) << task.Result().errorMessage;

    // Opened only now, so allocations made by the request itself are not counted.
    testing::AllocationScope allocations;
    for (int frame = 0; frame < 100; ++frame) {
        client.Pump();
    }
    EXPECT_EQ(allocations.Count(), 0u);
}

}  // namespace
}  // namespace engine
