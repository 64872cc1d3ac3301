/*
 * Routes the program's ordinary new and delete through malloc and free, so that allocations on any
 * thread can be counted while the flag is on. Start and Stop share one global counter, so counts
 * can't be nested.
 */
#include "service/support/CountedAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<std::size_t> gAllocations{0};

void* CountedAllocate(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would be mistaken for exhausted memory.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace QuorexCloud {

void CountedAllocations::Start() {
    // Cleared before counting begins, so no counted allocation is lost.
    gAllocations = 0;
    gCounting = true;
}

std::size_t CountedAllocations::Stop() {
    gCounting = false;
    return gAllocations.load();
}

}  // namespace QuorexCloud
