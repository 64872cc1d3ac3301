#pragma once

#include <string>
#include <string_view>

namespace Vrel {

// Named once-only guards: a step run only when Enter returns false runs once per name.
class BoolLock {
  public:
    // A known name gives its flag and changes nothing; a new one is recorded locked and gives false.
    static bool Enter(std::string_view pName);
    // Both ignore names never entered.
    static void Lock(std::string_view pName);
    static void Exit(std::string_view pName);
    static bool Contains(std::string_view pName);
    // Forgets every name (the framework's detach step).
    static void Reset();
};

}  // namespace Vrel
