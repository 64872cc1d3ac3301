/*
 * Polls the predicate on each update and finishes the task once it returns true; an unset
 * predicate never finishes it.
 */
#include "framework/core/task/ConditionalTask.h"

namespace Vrel {

void ConditionalTask::OnUpdate() {
    if (!finishCondition.IsNone() && finishCondition.Invoke(this)) {
        SwitchStatus(TaskStatus::Finished);
    }
}

void ConditionalTask::Clear() {
    TaskBase::Clear();
    finishCondition = {};
}

}  // namespace Vrel
