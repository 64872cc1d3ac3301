/*
 * Replaces the global operator new and delete so that allocations made through them can be counted
 * while an AllocationScope is alive. Each form of new passes through Counted, which does nothing
 * until the scope's constructor sets gCounting. The state is shared by the whole process, so other
 * threads are counted too and scopes must not overlap: a second one would reset the count, and its
 * end would stop the counting for both.
 */
#include "engine/support/AllocationCounter.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<std::size_t> gCount{0};

// Where the first counted allocation was made, and on which thread: a failing count then names
// the code that allocated, which a rare stray allocation otherwise never shows again.
constexpr int kMostFrames = 48;
void* gFirstFrames[kMostFrames];
int gFirstDepth = 0;
std::thread::id gScopeThread;
std::thread::id gFirstThread;
std::atomic<bool> gFirstRecorded{false};

void Counted() {
    if (!gCounting.load(std::memory_order_relaxed)) {
        return;
    }
    // fetch_add returns the previous value, so just one thread sees 0 and writes the record. The
    // release store publishes the frames and thread id to FirstStack, which loads the flag with
    // acquire.
    if (gCount.fetch_add(1, std::memory_order_relaxed) == 0) {
        gFirstDepth = backtrace(gFirstFrames, kMostFrames);
        gFirstThread = std::this_thread::get_id();
        gFirstRecorded.store(true, std::memory_order_release);
    }
}

void* Allocate(std::size_t size) {
    Counted();
    // malloc may return null for zero bytes, which would look like exhausted memory, while
    // operator new must return a valid pointer.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Counted();
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc requires: 20 bytes at
    // alignment 16 become 35 / 16 * 16 = 32.
    if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align)) {
        return memory;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
// The nothrow forms must come from the same allocator as the plain ones: the library frees memory
// from new(std::nothrow) (std::stable_sort's buffer) with the plain delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// Memory from both malloc and aligned_alloc is released with free, so every form of delete can do
// the same.
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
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
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}

namespace engine::testing {

AllocationScope::AllocationScope() {
    // The first backtrace loads the unwinder, which allocates: done here, before counting starts.
    void* frame[1];
    backtrace(frame, 1);
    gFirstRecorded = false;
    gFirstDepth = 0;
    gScopeThread = std::this_thread::get_id();
    gCount = 0;
    // Set last, so that counting starts from a cleared record.
    gCounting = true;
}

AllocationScope::~AllocationScope() {
    gCounting = false;
}

std::size_t AllocationScope::Count() const {
    return gCount.load();
}

std::string AllocationScope::FirstStack() const {
    if (!gFirstRecorded.load(std::memory_order_acquire) || gFirstDepth == 0) {
        return {};
    }
    // Building the text allocates through operator new, so counting pauses here and the old
    // setting returns at the end.
    const bool counting = gCounting.exchange(false);
    std::string stack = gFirstThread == gScopeThread ? "first allocation, on the counting thread:\n"
                                                     : "first allocation, on another thread:\n";
    // backtrace_symbols returns a single malloc block holding the array and its strings, so one
    // free releases it all. If it returns null, the loop is skipped and only the heading remains.
    const std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(gFirstFrames, gFirstDepth),
                                                             &std::free);
    for (int i = 0; names && i < gFirstDepth; ++i) {
        stack += "  ";
        stack += names.get()[i];
        stack += '\n';
    }
    gCounting = counting;
    return stack;
}

}  // namespace engine::testing
