#include "framework/core/module/FrameworkRuntime.h"

#include "engine/core/ProcessContext.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/module/FrameworkShared.h"

namespace Vrel {
namespace {
constexpr std::size_t kInitialModuleCapacity = 20;
}

FrameworkRuntime& FrameworkRuntime::Of() {
    return engine::ProcessContext::Current().Get<FrameworkRuntime>();
}

FrameworkRuntime* FrameworkRuntime::Existing() {
    engine::ProcessContext* context = engine::ProcessContext::TryCurrent();
    return context ? context->Find<FrameworkRuntime>() : nullptr;
}

// The shared part is reached first, so that it is the older of the two and outlives this one.
FrameworkRuntime::FrameworkRuntime() : shared(FrameworkShared::Of()) {
    modules.reserve(kInitialModuleCapacity);
}

FrameworkRuntime::~FrameworkRuntime() {
    // Modules before the agent (the thread module detaches its queue from it) and before the
    // adapters (the SDK module points at them); the agent's object goes with the facade.
    DestroyModules();
    mono.reset();
    adapters = Adapters{};
}

void FrameworkRuntime::DestroyModules() {
    shortcuts = Shortcuts{};
    while (!modules.empty()) {
        std::unique_ptr<LuGameModule> last = std::move(modules.back());
        modules.pop_back();
        last.reset();
    }
}

}  // namespace Vrel
