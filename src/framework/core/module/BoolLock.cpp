#include "framework/core/module/BoolLock.h"

#include <unordered_map>

namespace Vrel {
namespace {
std::unordered_map<std::string, bool>& Locks() {
    static std::unordered_map<std::string, bool> sLocks;
    return sLocks;
}
}  // namespace

bool BoolLock::Enter(std::string_view pName) {
    auto [entry, inserted] = Locks().try_emplace(std::string(pName), true);
    return inserted ? false : entry->second;
}

void BoolLock::Lock(std::string_view pName) {
    if (auto found = Locks().find(std::string(pName)); found != Locks().end()) {
        found->second = true;
    }
}

void BoolLock::Exit(std::string_view pName) {
    if (auto found = Locks().find(std::string(pName)); found != Locks().end()) {
        found->second = false;
    }
}

bool BoolLock::Contains(std::string_view pName) {
    auto found = Locks().find(std::string(pName));
    return found != Locks().end() && found->second;
}

void BoolLock::Reset() {
    Locks().clear();
}

}  // namespace Vrel
