/*
 * Checks how a ProcessContext owns one service per type: Get makes it on first use, Find only
 * looks, and teardown runs from the newest service to the oldest. The services write to a shared
 * list as they are destroyed. Contexts nest, the newest being the current one until it goes out of
 * scope.
 */
#include "engine/core/ProcessContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Set before the context is built and cleared after it is gone, since the destructors below write
// through it unchecked.
std::vector<std::string>* gOrder = nullptr;

struct First {
    ~First() { gOrder->push_back("first"); }
};
// Uses First while it is built, so it must go before First does.
struct Second {
    // First is finished inside this constructor and so counts as older than Second.
    Second() { ProcessContext::Current().Get<First>(); }
    ~Second() {
        gOrder->push_back(ProcessContext::Current().Find<First>() ? "second, first still there"
                                                                  : "second alone");
    }
};
struct Third {
    ~Third() { gOrder->push_back("third"); }
};

TEST(ProcessContext, ServicesGoNewestFirstWhileWhatTheyUseStillExists) {
    std::vector<std::string> order;
    gOrder = &order;
    {
        ProcessContext context;
        context.Get<Second>();
        context.Get<Third>();
        EXPECT_EQ(&context.Get<Second>(), context.Find<Second>()) << "one of each";
    }
    EXPECT_EQ(order, (std::vector<std::string>{"third", "second, first still there", "first"}));
    gOrder = nullptr;
}

TEST(ProcessContext, ANestedContextStartsEmptyAndHandsBackTheOuterOne) {
    ProcessContext& outer = ProcessContext::Current();
    outer.Get<int>() = 5;
    {
        ProcessContext inner;
        EXPECT_EQ(&ProcessContext::Current(), &inner);
        EXPECT_EQ(inner.Find<int>(), nullptr);
        inner.Get<int>() = 9;
    }
    EXPECT_EQ(&ProcessContext::Current(), &outer);
    EXPECT_EQ(outer.Get<int>(), 5);
    outer.Emplace<int>(3);
    EXPECT_EQ(outer.Get<int>(), 3) << "Emplace replaces";
    // Also leaves the outer context without an int for whatever runs next.
    outer.Remove<int>();
    EXPECT_EQ(outer.Find<int>(), nullptr);
}

}  // namespace
}  // namespace engine
