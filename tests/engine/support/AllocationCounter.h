#pragma once

#include <cstddef>

namespace engine::testing {

// Counts every global operator new in this test binary while a scope is open, so a test can
// show that a steady-state frame allocates nothing.
class AllocationScope {
  public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    std::size_t Count() const;
};

}  // namespace engine::testing
