/*
 * Checks event delivery in two layers: a pool that hands event objects to handlers by id, at once
 * or from a queue, and a manager that adds a table of typed callbacks. DispatchNow walks the
 * handlers straight away, while Dispatch only queues until Update drains the queue. Handlers may
 * add, remove or dispatch during a walk, and several tests do just that and compare the order of
 * calls. The manager tests cover argument matching, results and what a dispose leaves behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/event/EventManager.h"
#include "framework/core/log/LuGameException.h"
#include "framework/support/FrameworkError.h"

namespace Vrel {
namespace {

struct Ping : BaseEventArgs {
    explicit Ping(int pId) : value(pId) {}
    int id() const override { return value; }
    int value;
};

using Handler = EventHandler<BaseEventArgs>;

using testing::ErrorOf;

class EventPoolTest : public ::testing::Test {
  protected:
    // Takes the name by value, so the handler does not depend on the caller's string. A handler
    // that is to be removed later is kept in a variable and passed again.
    Handler Recording(std::string name) {
        return [this, name](const std::any&, BaseEventArgs&) { calls.push_back(name); };
    }
    EventPool<BaseEventArgs> pool{EventPoolMode::Default};
    std::vector<std::string> calls;
};

TEST_F(EventPoolTest, HandlersRunInOrderAndMayRemoveThemselvesOrTheNextOne) {
    Handler a = Recording("a");
    Handler c = Recording("c");
    // Declared before it is assigned because the lambda captures it by reference in order to
    // remove itself. It must be assigned before it is added to the pool.
    Handler self;
    self = [&](const std::any& sender, BaseEventArgs&) {
        calls.push_back("self:" + std::to_string(std::any_cast<int>(sender)));
        pool.Remove(1, self);
    };
    Handler dropNext = [&](const std::any&, BaseEventArgs&) {
        calls.push_back("drop");
        // The check is needed because the second dispatch finds c already gone, and removing an
        // absent handler raises an error.
        if (pool.Has(1, c)) {
            pool.Remove(1, c);
        }
    };
    pool.Add(1, a);
    pool.Add(1, self);
    pool.Add(1, dropNext);
    pool.Add(1, c);
    pool.Add(1, Recording("d"));
    Ping ping(1);
    pool.DispatchNow(std::any(9), &ping);
    // c was next in line when dropNext removed it, so the walk has to skip to "d" without calling
    // it. Five handlers less self and c leave the 3 counted below.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "self:9", "drop", "d"}));
    EXPECT_EQ(pool.Count(1), 3u);
    calls.clear();
    pool.DispatchNow(std::any(9), &ping);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "drop", "d"}));
}

TEST_F(EventPoolTest, ErrorsCarryTheirMessages) {
    Ping seven(7);
    // In the default mode an id without handlers is an error. Once a default handler is set, the
    // same event goes there instead.
    EXPECT_EQ(ErrorOf([&] { pool.DispatchNow({}, &seven); }), "TT_Event '7' not allow no handler.");
    EXPECT_EQ(ErrorOf([&] { pool.DispatchNow({}, nullptr); }), "TT_Event is invalid.");
    EXPECT_EQ(ErrorOf([&] { pool.Add(1, Handler()); }), "TT_Event handler is invalid.");
    EXPECT_EQ(ErrorOf([&] { pool.Remove(35, Recording("x")); }),
              "TT_Event '35' not exists specified handler.");
    pool.SetDefaultHandler(Recording("default"));
    pool.DispatchNow({}, &seven);
    EXPECT_EQ(calls, (std::vector<std::string>{"default"}));
}

TEST_F(EventPoolTest, CountsIdsNotHandlersAndAllowsDuplicates) {
    Handler a = Recording("a");
    pool.Add(5, a);
    pool.Add(5, a);
    pool.Add(5, Recording("b"));
    EXPECT_EQ(pool.eventHandlerCount(), 1u);
    EXPECT_EQ(pool.Count(5), 3u);
    EXPECT_TRUE(pool.Has(5, a));
    // Removes one of the two equal entries, so a is still found and the dispatch calls it once,
    // followed by "b".
    pool.Remove(5, a);
    EXPECT_TRUE(pool.Check(5, a));
    Ping five(5);
    pool.DispatchNow({}, &five);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventPoolTest, ReentrantDispatchOfTheSameArgumentsKeepsBothWalks) {
    Ping ping(1);
    int depth = 0;
    pool.Add(1, [&](const std::any&, BaseEventArgs& e) {
        calls.push_back("outer");
        // Only the first call dispatches again, which keeps the nesting to one level.
        if (depth++ == 0) {
            pool.DispatchNow({}, &e);
        }
    });
    pool.Add(1, Recording("second"));
    pool.DispatchNow({}, &ping);
    // The inner walk runs "outer" and "second" to its end, then the outer walk carries on with its
    // own "second". Both use the same event object, so finishing one must not end or move the
    // other.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "outer", "second", "second"}));
}

TEST_F(EventPoolTest, QueuedEventsDrainInOrderIncludingOnesQueuedMeanwhile) {
    pool.Add(1, [&](const std::any&, BaseEventArgs&) {
        calls.push_back("one");
        pool.Dispatch({}, std::make_shared<Ping>(2));
    });
    pool.Add(2, Recording("two"));
    pool.Dispatch({}, std::make_shared<Ping>(1));
    pool.Dispatch({}, std::make_shared<Ping>(2));
    EXPECT_EQ(pool.eventCount(), 2u);
    pool.Update(0, 0);
    // The queue starts as 1, 2, and handling 1 appends another 2, which the same Update still
    // delivers.
    EXPECT_EQ(calls, (std::vector<std::string>{"one", "two", "two"}));
    EXPECT_EQ(pool.eventCount(), 0u);

    pool.Add(3, [](const std::any&, BaseEventArgs&) { throw std::runtime_error("bad"); });
    pool.Dispatch({}, std::make_shared<Ping>(3));
    pool.Dispatch({}, std::make_shared<Ping>(2));
    // The exception leaves Update, so the event must come off the queue before its handlers run,
    // or it would fail again on every later Update.
    EXPECT_THROW(pool.Update(0, 0), std::runtime_error);
    EXPECT_EQ(pool.eventCount(), 1u);  // the failed one is gone, the next still waits
    pool.Clear();
    EXPECT_EQ(pool.eventCount(), 0u);
}

TEST(EventManagerTableTest, TypedTableRules) {
    EventManager events;
    std::vector<std::string> calls;
    LuGameAction<std::string> withString = [&](const std::string& id) { calls.push_back("id:" + id); };
    LuGameAction<> noArgs = [&] { calls.push_back("none"); };

    events.Add(36, withString);
    events.Add(36, noArgs);  // another callback type: ignored without a message
    const std::any userId = std::string("u1");
    // Arguments travel as a pointer and count over std::any values, which have to stay alive for
    // the call.
    events.Dispatch(36, {&userId, 1});
    EXPECT_EQ(calls, (std::vector<std::string>{"id:u1"}));
    EXPECT_THROW(events.Dispatch(36), LuGameException);  // wrong argument count, before any target
    const std::any number = 5;
    // The count fits but the type does not: an int is not converted to the string the callback
    // expects, and no target runs.
    EXPECT_THROW(events.Dispatch(36, {&number, 1}), LuGameException);
    EXPECT_EQ(calls.size(), 1u);

    calls.clear();
    events.Add(35, noArgs);
    events.Add(35, noArgs);
    events.Dispatch(35);
    EXPECT_EQ(calls.size(), 2u);
    // Equal callbacks are stored twice and removed singly, so the total goes from 2 to 3 and then
    // stays at 3 once both are gone.
    events.Remove(35, noArgs);
    events.Dispatch(35);
    EXPECT_EQ(calls.size(), 3u);
    events.Remove(35, noArgs);
    events.Dispatch(35);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(events.Contains(35));  // emptied, the id stays
    events.Delete(35);
    EXPECT_FALSE(events.Contains(35));

    LuGameFunc<int, int> twice = [](int v) { return v * 2; };
    events.Add(50, twice);
    const std::any arg = 21;
    // The template argument names the result type. An id with no entry yields nullopt, which keeps
    // "nobody answered" apart from a real value.
    EXPECT_EQ(events.Dispatch<int>(50, {&arg, 1}), 42);
    EXPECT_EQ(events.Dispatch<int>(51), std::nullopt);
}

TEST(EventManagerTableTest, DisposeEmptiesTheTableAndQueueButKeepsPoolHandlers) {
    EventManager events;
    int calls = 0;
    events.Add(35, LuGameAction<>([&calls] { ++calls; }));
    events.Add(1, EventHandler<BaseEventArgs>([&calls](const std::any&, BaseEventArgs&) { ++calls; }));
    events.Pool().Dispatch({}, std::make_shared<Ping>(1));
    events.OnEvent(ModuleState::Dispose);
    events.Dispatch(35);
    EXPECT_EQ(events.eventCount(), 0u);
    EXPECT_EQ(events.handlerCount(), 1u);
    Ping one(1);
    events.DispatchNow(1, &one);
    // Only the direct dispatch to the surviving pool handler counts. The table callback and the
    // queued event were dropped by the dispose.
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace Vrel
