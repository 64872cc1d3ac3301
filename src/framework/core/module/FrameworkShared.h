#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <typeindex>
#include <unordered_map>

#include "framework/core/pool/ReferencePool.h"
#include "framework/core/time/GameClock.h"
#include "framework/core/util/AssemblyHelper.h"
#include "framework/core/util/RandomTool.h"

namespace Vrel {

// The framework's pools and registries in one process context. They outlive the modules and
// the agent (FrameworkRuntime), which return their records here as they go, so this is made
// first and destroyed after them. Detach empties the pools and unbinds the clock but keeps the
// registered classes and the attach count.
struct FrameworkShared {
    // Made on first use (main thread).
    static FrameworkShared& Of();
    // Never makes one. On a worker of the thread module this is the framework that started the
    // work, found without looking through the context (whose list the main thread may be
    // changing meanwhile).
    static FrameworkShared* Existing();

    // Marks the calling worker thread as working for one framework while it lives.
    class WorkerScope {
      public:
        explicit WorkerScope(FrameworkShared& pShared);
        ~WorkerScope();
        WorkerScope(const WorkerScope&) = delete;
        WorkerScope& operator=(const WorkerScope&) = delete;

      private:
        FrameworkShared* mPrevious;
    };

    AssemblyRegistry assemblies;
    ReferencePools references;
    // ListPool's pools, one per element type.
    std::unordered_map<std::type_index, std::shared_ptr<void>> lists;
    BoundClock clock;
    std::mt19937 random{std::random_device{}()};
    NumberChoose chooser;
    // Counts attaches over the context's life, so a world's scene-loaded hook from an earlier
    // attach stays silent after a detach.
    std::uint64_t attachSerial = 0;
};

}  // namespace Vrel
