#include "framework/core/module/ModuleEntry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "framework/core/agent/MonoManager.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/FrameworkRuntime.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/pool/ReferencePool.h"

namespace Vrel {
namespace {
std::string FullName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace

std::vector<std::unique_ptr<LuGameModule>>& ModuleEntry::Modules() {
    return FrameworkRuntime::Of().modules;
}

const std::vector<std::unique_ptr<LuGameModule>>* ModuleEntry::ExistingModules() {
    const FrameworkRuntime* runtime = FrameworkRuntime::Existing();
    return runtime ? &runtime->modules : nullptr;
}

void ModuleEntry::Append(std::unique_ptr<LuGameModule> module) {
    Modules().push_back(std::move(module));
}

void ModuleEntry::CannotCreate(const std::type_info& type, std::exception_ptr cause) {
    throw LuGameException(
        std::string(TLogger::kErrorPrefix) + "Can not create module '" + FullName(type) + "'.",
        std::move(cause));
}

std::size_t ModuleEntry::Count() {
    const auto* modules = ExistingModules();
    return modules ? modules->size() : 0;
}

void ModuleEntry::OnEvent(ModuleState state) {
    if (state == ModuleState::Dispose) {
        ReferencePool::ClearAll();
        if (MonoManager* mono = ModuleHub::ExistingMono()) {
            mono->Clear();
        }
    }
    auto& modules = Modules();
    // An insertion sort: stable, so modules of equal priority keep their creation order from one
    // broadcast to the next, and it needs no scratch buffer for a list of a few dozen.
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        auto place = std::upper_bound(modules.begin(), it, *it, [](const auto& left, const auto& right) {
            return left->priority() < right->priority();
        });
        std::rotate(place, it, it + 1);
    }
    // By index with the length read again each step: a module created by a reaction is appended
    // and hears the same broadcast after its own Init.
    for (std::size_t i = 0; i < modules.size(); ++i) {
        LuGameModule& module = *modules[i];
        module.OnEvent(state);
    }
}

void ModuleEntry::Reset() {
    if (FrameworkRuntime* runtime = FrameworkRuntime::Existing()) {
        runtime->DestroyModules();
    }
}

}  // namespace Vrel
