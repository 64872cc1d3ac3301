#pragma once

#include <cstdint>

namespace Vrel {

enum class ModuleState : std::uint8_t { Init = 1, Launch = 2, EnterGame = 3, Dispose = 4 };

struct ModulePriorityId {
    static constexpr int kTimer = 1;
    static constexpr int kSetting = 1;
    static constexpr int kNet = 2;
    static constexpr int kAsset = 3;
};

// A framework module: a singleton created on first use by the registry, which tells it the
// application's life-cycle states. Lower priorities hear a broadcast earlier.
class LuGameModule {
  public:
    LuGameModule() = default;
    virtual ~LuGameModule() = default;
    LuGameModule(const LuGameModule&) = delete;
    LuGameModule& operator=(const LuGameModule&) = delete;

    virtual int priority() const { return 0; }
    virtual void OnEvent(ModuleState /*state*/) {}
};

}  // namespace Vrel
