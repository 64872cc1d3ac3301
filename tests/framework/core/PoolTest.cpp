/*
 * Checks three kinds of pool that reuse objects. In the reference pools the pool owns the records
 * and callers borrow them by reference, so a release has to recognise its own records. ObjectPool
 * and ListPool hand the object itself over and take it back by move. ReferencePool and ListPool
 * are static and shared by the whole process, so tests give back what they borrow.
 */
#include <gtest/gtest.h>

#include "framework/core/log/LuGameException.h"
#include "framework/core/pool/ListPool.h"
#include "framework/core/pool/ObjectPool.h"
#include "framework/core/pool/ReferencePool.h"

namespace Vrel {
namespace {

// Counts its own callbacks, so a test can tell a real reset from a release that was ignored.
struct Record : IReference {
    int born = 0;
    int cleared = 0;
    int payload = 0;
    void Born() override { ++born; }
    void Clear() override {
        ++cleared;
        payload = 0;
    }
};
struct OtherRecord : IReference {
    void Born() override {}
    void Clear() override {}
};

TEST(ReferenceCollectionTest, RecordsAreResetOnReturnAndReusedOnlyOnce) {
    ReferenceCollection pool(typeid(Record), [] { return std::make_unique<Record>(); });
    Record& a = pool.Get<Record>();
    Record& b = pool.Get<Record>();
    a.payload = 5;
    EXPECT_EQ(a.born, 1);
    EXPECT_EQ(pool.countAll(), 2u);

    pool.Release(a);
    EXPECT_EQ(a.payload, 0);
    EXPECT_EQ(a.cleared, 1);
    // Released again, directly or after another record: still one copy on the free stack.
    pool.Release(a);
    pool.Release(b);
    pool.Release(a);
    EXPECT_EQ(a.cleared, 1);
    // Had the repeated releases pushed "a" again, the stack would hold more than two entries and
    // two later callers could share one record.
    EXPECT_EQ(pool.countInactive(), 2u);

    Record& first = pool.Get<Record>();
    Record& second = pool.Get<Record>();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(pool.countActive(), 2u);
    EXPECT_EQ(pool.countAll(), 2u);
}

TEST(ReferenceCollectionTest, ForeignRecordsAndWrongTypesAreFrameworkErrors) {
    ReferenceCollection pool(typeid(Record), [] { return std::make_unique<Record>(); });
    // The type is right but the pool did not make it. Accepting it would leave the pool pointing
    // at a local that dies with this test.
    Record onTheStack;
    EXPECT_THROW(pool.Release(onTheStack), LuGameException);
    EXPECT_EQ(pool.countInactive(), 0u);
    try {
        pool.Get<OtherRecord>();
        FAIL();
    } catch (const LuGameException& error) {
        EXPECT_STREQ(error.what(), "TT_Type is invalid.");
    }
}

TEST(ReferencePoolTest, ClearAllFreesWaitingRecordsAndKeepsBorrowedOnesValid) {
    // Other tests may have left collections in the shared pool, so the counts below start from
    // none.
    ReferencePool::ClearAll();
    Record& kept = ReferencePool::Get<Record>();
    Record& returned = ReferencePool::Get<Record>();
    OtherRecord& other = ReferencePool::Get<OtherRecord>();
    ReferencePool::Release(returned);
    ReferencePool::Release(other);
    // This counts collections, one for each type, not records: Record and OtherRecord make 2.
    EXPECT_EQ(ReferencePool::count(), 2u);

    ReferencePool::ClearAll();
    // The collection with a borrowed record stays so it can come home; the empty one goes.
    EXPECT_EQ(ReferencePool::count(), 1u);
    kept.payload = 3;
    ReferencePool::Release(kept);
    EXPECT_EQ(kept.payload, 0);
    // The same address shows that the borrowed record went back to the collection that made it.
    EXPECT_EQ(&ReferencePool::Get<Record>(), &kept);
    EXPECT_THROW(ReferencePool::Release(nullptr), LuGameException);
    ReferencePool::Release(kept);
}

TEST(ObjectPoolTest, CallbacksRunAndLimitDropsExtras) {
    int got = 0;
    int released = 0;
    ObjectPool<std::vector<int>> pool([&](std::vector<int>&) { ++got; },
                                      [&](std::vector<int>& v) {
                                          ++released;
                                          v.clear();
                                      },
                                      1);
    auto a = pool.Get();
    auto b = pool.Get();
    auto c = pool.Get();
    EXPECT_EQ(pool.countAll(), 3u);
    pool.Release(std::move(a));
    pool.Release(std::move(b));
    pool.Release(std::move(c));  // more than the limit already free: dropped
    // With a limit of 1, "a" finds none free and "b" finds one, so both stay; "c" finds two, which
    // is over the limit, and goes.
    EXPECT_EQ(pool.countInactive(), 2u);
    EXPECT_EQ(got, 3);
    // The release callback runs for the dropped object as well.
    EXPECT_EQ(released, 3);
    pool.Clear();
    EXPECT_EQ(pool.countAll(), 0u);
    EXPECT_EQ(pool.countInactive(), 0u);
}

TEST(ListPoolTest, ReturnedListsComeBackEmptyWithTheirStorage) {
    ExList<int> list = ListPool<int>::Get();
    for (int i = 0; i < 100; ++i) {
        list.push_back(i);
    }
    // The address of the buffer is the proof of reuse: moving a vector keeps its buffer, so the
    // same address must come back from the pool.
    const int* storage = list.data();
    ListPool<int>::Release(std::move(list));
    ExList<int> again = ListPool<int>::Get();
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(again.data(), storage);
    EXPECT_GE(again.capacity(), 100u);
    ListPool<int>::Release(std::move(again));
}

}  // namespace
}  // namespace Vrel
