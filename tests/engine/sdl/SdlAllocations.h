#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>

namespace engine::testing {

// Counts SDL's own allocations (SDL_malloc, SDL_calloc, SDL_realloc), which operator new does not
// see, while a scope is open. The hooks pass every call on to SDL's own functions, so memory
// allocated before they were installed is still freed by the function that allocated it; once
// installed they stay for the process.
class SdlAllocationScope {
  public:
    SdlAllocationScope() {
        Install();
        State().count = 0;
        State().counting = true;
    }
    ~SdlAllocationScope() { State().counting = false; }
    SdlAllocationScope(const SdlAllocationScope&) = delete;
    SdlAllocationScope& operator=(const SdlAllocationScope&) = delete;

    long long Count() const { return State().count.load(); }

  private:
    struct Hooks {
        SDL_malloc_func malloc = nullptr;
        SDL_calloc_func calloc = nullptr;
        SDL_realloc_func realloc = nullptr;
        SDL_free_func free = nullptr;
        std::atomic<bool> counting{false};
        std::atomic<long long> count{0};
    };

    static Hooks& State() {
        // SDL calls plain function pointers, which can reach the count only this way.
        static Hooks hooks;
        return hooks;
    }
    static void Counted() {
        if (State().counting.load(std::memory_order_relaxed)) {
            State().count.fetch_add(1, std::memory_order_relaxed);
        }
    }
    static void Install() {
        Hooks& hooks = State();
        if (hooks.malloc) {
            return;
        }
        SDL_GetMemoryFunctions(&hooks.malloc, &hooks.calloc, &hooks.realloc, &hooks.free);
        SDL_SetMemoryFunctions(
            [](std::size_t size) {
                Counted();
                return State().malloc(size);
            },
            [](std::size_t count, std::size_t size) {
                Counted();
                return State().calloc(count, size);
            },
            [](void* memory, std::size_t size) {
                Counted();
                return State().realloc(memory, size);
            },
            [](void* memory) { State().free(memory); });
    }
};

}  // namespace engine::testing
