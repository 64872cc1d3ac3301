/*
 * Finds the shared pools and registries for the calling thread. A live WorkerScope's thread-local
 * pointer wins; otherwise the process context is asked, where Of makes the object and Existing
 * does not.
 */
#include "framework/core/module/FrameworkShared.h"

#include "engine/core/ProcessContext.h"

namespace Vrel {
namespace {
// Not an owner: set only for the length of one worker action.
thread_local FrameworkShared* tWorkerShared = nullptr;
}  // namespace

FrameworkShared& FrameworkShared::Of() {
    if (tWorkerShared) {
        return *tWorkerShared;
    }
    return engine::ProcessContext::Current().Get<FrameworkShared>();
}

FrameworkShared* FrameworkShared::Existing() {
    if (tWorkerShared) {
        return tWorkerShared;
    }
    engine::ProcessContext* context = engine::ProcessContext::TryCurrent();
    return context ? context->Find<FrameworkShared>() : nullptr;
}

FrameworkShared::WorkerScope::WorkerScope(FrameworkShared& pShared) : mPrevious(tWorkerShared) {
    tWorkerShared = &pShared;
}

FrameworkShared::WorkerScope::~WorkerScope() {
    // Putting back the earlier pointer instead of null lets scopes nest on one thread.
    tWorkerShared = mPrevious;
}

}  // namespace Vrel
