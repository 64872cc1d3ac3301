#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Vrel {

// The root of every class that can be created by module and class name: optional adapters and
// ad runtimes register a factory under their names instead of being found by reflection.
class AssemblyObject {
  public:
    virtual ~AssemblyObject() = default;
};

// A named code module: the classes it can create.
class AssemblyModule {
  public:
    using Factory = std::function<std::unique_ptr<AssemblyObject>()>;

    explicit AssemblyModule(std::string pName) : mName(std::move(pName)) {}
    const std::string& Name() const { return mName; }
    bool HasClass(std::string_view pClassName) const { return mClasses.contains(std::string(pClassName)); }
    std::unique_ptr<AssemblyObject> Create(std::string_view pClassName) const;
    void Add(std::string pClassName, Factory pFactory) {
        mClasses[std::move(pClassName)] = std::move(pFactory);
    }

  private:
    std::string mName;
    std::unordered_map<std::string, Factory> mClasses;
};

// Every module registered in one process context.
struct AssemblyRegistry {
    std::mutex mutex;
    std::unordered_map<std::string, std::unique_ptr<AssemblyModule>> modules;
};

// The run-time type registry of the current process context: modules whose name contains "Nuvrel" and the
// game's own module.
class AssemblyHelper {
  public:
    static constexpr std::string_view kModuleMark = "Nuvrel";
    static constexpr std::string_view kGameModule = "Lumbra.Game";

    // Makes a class creatable. Returns false (and registers nothing) for a module the registry
    // does not index: neither a "Nuvrel" module nor the game's own. The registry belongs to the
    // process context, so registering happens after main (or the test) has made one, never in a
    // static initialiser.
    static bool Register(std::string_view pAssemblyName, std::string_view pClassName,
                         AssemblyModule::Factory pFactory);
    static void Unregister(std::string_view pAssemblyName, std::string_view pClassName);

    static const AssemblyModule* FindAssembly(std::string_view pName);

    // None when the module or the class is missing, or the instance is not a T.
    template <class T>
    static std::unique_ptr<T> CreateInstance(std::string_view pAssemblyName, std::string_view pClassName) {
        const AssemblyModule* module = FindAssembly(pAssemblyName);
        if (!module) {
            return nullptr;
        }
        std::unique_ptr<AssemblyObject> created = module->Create(pClassName);
        if (T* typed = dynamic_cast<T*>(created.get())) {
            created.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }
    template <class T>
    static std::unique_ptr<T> CreateCsInstance(std::string_view pName) {
        return CreateInstance<T>(kGameModule, pName);
    }
};

}  // namespace Vrel
