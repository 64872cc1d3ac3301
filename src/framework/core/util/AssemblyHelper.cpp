/*
 * Keeps class factories by module and class name in the process context's registry. Register
 * creates a module on first use, FindAssembly looks it up, and its Create runs the factory. The
 * registry's mutex is held while the module map is searched or changed.
 */
#include "framework/core/util/AssemblyHelper.h"

#include "framework/core/log/TLogger.h"
#include "framework/core/module/FrameworkShared.h"

namespace Vrel {

std::unique_ptr<AssemblyObject> AssemblyModule::Create(std::string_view pClassName) const {
    auto found = mClasses.find(std::string(pClassName));
    // An empty factory is what Unregister leaves behind, so it counts as a missing class.
    if (found == mClasses.end() || !found->second) {
        return nullptr;
    }
    try {
        return found->second();
    } catch (...) {
        // A throwing factory is logged and reported as null, so callers handle it like an unknown
        // class.
        TLogger::LogCurrentException("Can not create '" + std::string(pClassName) + "' of " + mName);
        return nullptr;
    }
}

bool AssemblyHelper::Register(std::string_view pAssemblyName, std::string_view pClassName,
                              AssemblyModule::Factory pFactory) {
    if (pAssemblyName.find(kModuleMark) == std::string_view::npos && pAssemblyName != kGameModule) {
        return false;
    }
    AssemblyRegistry& registry = FrameworkShared::Of().assemblies;
    std::lock_guard lock(registry.mutex);
    std::unique_ptr<AssemblyModule>& module = registry.modules[std::string(pAssemblyName)];
    if (!module) {
        module = std::make_unique<AssemblyModule>(std::string(pAssemblyName));
    }
    module->Add(std::string(pClassName), std::move(pFactory));
    return true;
}

void AssemblyHelper::Unregister(std::string_view pAssemblyName, std::string_view pClassName) {
    FrameworkShared* shared = FrameworkShared::Existing();
    if (!shared) {
        return;
    }
    AssemblyRegistry& registry = shared->assemblies;
    std::lock_guard lock(registry.mutex);
    auto found = registry.modules.find(std::string(pAssemblyName));
    if (found != registry.modules.end()) {
        // The factory is blanked and the module stays, so pointers handed out by FindAssembly
        // remain valid.
        found->second->Add(std::string(pClassName), nullptr);
    }
}

const AssemblyModule* AssemblyHelper::FindAssembly(std::string_view pName) {
    FrameworkShared* shared = FrameworkShared::Existing();
    if (!shared) {
        return nullptr;
    }
    AssemblyRegistry& registry = shared->assemblies;
    std::lock_guard lock(registry.mutex);
    auto found = registry.modules.find(std::string(pName));
    // The pointer is used after the lock is released. Modules are held by unique_ptr, so later
    // registrations do not move them.
    return found == registry.modules.end() ? nullptr : found->second.get();
}

}  // namespace Vrel
