#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/core/module/LuGameModule.h"

namespace Vrel {

// The registry of every module created since the framework was attached (the modules live in
// the process context's FrameworkRuntime). A module is made on first request and told Init at
// once; broadcasts reach every module in priority order, including those created during the walk.
class ModuleEntry {
  public:
    template <class T>
    static T& GetModule() {
        static_assert(std::is_base_of_v<LuGameModule, T>, "modules derive from LuGameModule");
        if (T* found = FindModule<T>()) {
            return *found;
        }
        std::unique_ptr<T> created;
        try {
            created = std::make_unique<T>();
        } catch (...) {
            CannotCreate(typeid(T), std::current_exception());
        }
        T& module = *created;
        Append(std::move(created));
        module.OnEvent(ModuleState::Init);
        return module;
    }

    // The first module whose run-time type is exactly T (a derived type does not match).
    template <class T>
    static T* FindModule() {
        const std::vector<std::unique_ptr<LuGameModule>>* modules = ExistingModules();
        if (!modules) {
            return nullptr;
        }
        for (const std::unique_ptr<LuGameModule>& module : *modules) {
            const LuGameModule& held = *module;
            if (typeid(held) == typeid(T)) {
                return static_cast<T*>(module.get());
            }
        }
        return nullptr;
    }

    static void OnEvent(ModuleState state);
    static std::size_t Count();

    // Destroys every module, newest first (the framework's detach step; nothing else removes one).
    static void Reset();

  private:
    static std::vector<std::unique_ptr<LuGameModule>>& Modules();
    // None while no framework exists (or while it is being torn down).
    static const std::vector<std::unique_ptr<LuGameModule>>* ExistingModules();
    static void Append(std::unique_ptr<LuGameModule> module);
    [[noreturn]] static void CannotCreate(const std::type_info& type, std::exception_ptr cause);
};

}  // namespace Vrel
