/*
 * Keeps a flag per name in the current runtime, so the guards vanish with it. Enter, Lock and Exit
 * make a runtime if needed; Contains and Reset do not.
 */
#include "framework/core/module/BoolLock.h"

#include "framework/core/module/FrameworkRuntime.h"

namespace Vrel {
namespace {
std::unordered_map<std::string, bool>& Locks() {
    return FrameworkRuntime::Of().locks;
}
}  // namespace

bool BoolLock::Enter(std::string_view pName) {
    // The first Enter("a") inserts true and returns false, and the second returns true. After
    // Exit("a") it returns false and leaves the flag down until Lock("a").
    auto [entry, inserted] = Locks().try_emplace(std::string(pName), true);
    return inserted ? false : entry->second;
}

void BoolLock::Lock(std::string_view pName) {
    auto& locks = Locks();
    if (auto found = locks.find(std::string(pName)); found != locks.end()) {
        found->second = true;
    }
}

void BoolLock::Exit(std::string_view pName) {
    auto& locks = Locks();
    if (auto found = locks.find(std::string(pName)); found != locks.end()) {
        found->second = false;
    }
}

bool BoolLock::Contains(std::string_view pName) {
    const FrameworkRuntime* runtime = FrameworkRuntime::Existing();
    if (!runtime) {
        return false;
    }
    auto found = runtime->locks.find(std::string(pName));
    return found != runtime->locks.end() && found->second;
}

void BoolLock::Reset() {
    if (FrameworkRuntime* runtime = FrameworkRuntime::Existing()) {
        runtime->locks.clear();
    }
}

}  // namespace Vrel
