#pragma once

#include <cstddef>

namespace QuorexCloud {

// Counts heap allocations between Start and Stop. The service test program replaces the global
// allocation functions for this; counting is off unless a test turns it on.
struct CountedAllocations {
    static void Start();
    // The number of allocations since Start.
    static std::size_t Stop();
};

}  // namespace QuorexCloud
