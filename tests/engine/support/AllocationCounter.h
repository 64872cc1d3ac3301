#pragma once

#include <cstddef>
#include <string>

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
    // The stack of the first allocation counted (symbols as the binary exports them, else
    // offsets for addr2line), or nothing when none was.
    std::string FirstStack() const;
};

}  // namespace engine::testing
