#include "engine/async/Task.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::task_detail {

void LogUnobservedFault(const std::exception_ptr& error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& fault) {
            Log::Error(std::string("A dropped task faulted: ") + fault.what());
        } catch (...) {
            Log::Error("A dropped task faulted with an exception that is not a std::exception");
        }
    } catch (...) {
        // The log itself failed (out of memory); there is nowhere left to report to.
    }
}

void CancelWaiting(PromiseBase& waiting) noexcept {
    PromiseBase* task = &waiting;
    while (!task->mCancelled) {
        task->mCancelled = true;
        if (task->mParent != nullptr) {
            // Freeing the parent frees this one too: the parent holds it and drops it.
            task = task->mParent;
            continue;
        }
        if (task->mDetached) {
            task->mFrame.destroy();
        }
        // Otherwise its holder frees it when it drops the task; a coroutine of another kind that
        // awaits it is simply never resumed, and frees it when its own owner destroys it.
        return;
    }
}

}  // namespace engine::task_detail
