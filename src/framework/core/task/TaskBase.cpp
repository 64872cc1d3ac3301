/*
 * Sets a task's identity and retry count and maps lifecycle callbacks to status changes. Finishing
 * and cancelling end in the same status.
 */
#include "framework/core/task/TaskBase.h"

namespace Vrel {

void TaskBase::Clear() {
    mStatus = TaskStatus::Free;
    mTaskId = 0;
    mPriority = 0;
    mLeftCount = kRetries;
}

void TaskBase::Initialize(int pTaskId, int pPriority) {
    mLeftCount = kRetries;
    mTaskId = pTaskId;
    mPriority = pPriority;
}

void TaskBase::OnCreate() {
    SwitchStatus(TaskStatus::Create);
}

void TaskBase::OnStart() {
    SwitchStatus(TaskStatus::Running);
}

void TaskBase::OnRepeat() {
    // Counted down before the test: from 2, one repeat leaves 1 and runs again, the next leaves 0
    // and finishes.
    --mLeftCount;
    SwitchStatus(mLeftCount >= 1 ? TaskStatus::Running : TaskStatus::Finished);
}

void TaskBase::OnFinish() {
    SwitchStatus(TaskStatus::Finished);
}

void TaskBase::OnCancel() {
    SwitchStatus(TaskStatus::Finished);
}

}  // namespace Vrel
