/*
 * Registers a factory for each of the two adapters; nothing is built until the registry is asked
 * for that name.
 */
#include "framework/ads/SdkAdapters.h"

#include <memory>

#include "framework/ads/TLBuglyAdapter.h"
#include "framework/ads/TLOneSignalAdapter.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/util/AssemblyHelper.h"

namespace Vrel {

// The lambdas hold their own copy of the path, because they run after the caller's reference may
// have ended.
void RegisterSdkAdapters(const std::filesystem::path& pDataDir) {
    AssemblyHelper::Register(AdapterHub::kBuglyModule, AdapterHub::kBuglyClass,
                             [pDataDir] { return std::make_unique<TLBuglyAdapter>(pDataDir); });
    AssemblyHelper::Register(AdapterHub::kOneSignalModule, AdapterHub::kOneSignalClass,
                             [pDataDir] { return std::make_unique<TLOneSignalAdapter>(pDataDir); });
}

}  // namespace Vrel
