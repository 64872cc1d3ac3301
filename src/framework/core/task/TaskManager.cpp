/*
 * Keeps pooled tasks in one list sorted by priority and gives each at most one hook per step,
 * picked by its status. Schedule assigns an id and a place in the list, OnUpdate walks the list,
 * and Retire unlinks a task and hands it back to the shared pool. Cancelling only runs the task's
 * OnCancel hook, so nodes leave the list through Retire and Reset alone. The Init event hooks
 * OnUpdate into the per-frame calls.
 */
#include "framework/core/task/TaskManager.h"

#include "framework/core/agent/MonoManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/ModuleHub.h"

namespace Vrel {

TaskManager::TaskManager() : mShared(FrameworkShared::Of()) {}

TaskManager::~TaskManager() {
    Reset();
}

void TaskManager::OnEvent(ModuleState state) {
    if (state == ModuleState::Init) {
        ModuleHub::Mono().AddUpdate(LuGameAction<>::From(this, &TaskManager::OnUpdate));
    }
    // Runs for Init and every other state alike, so a module event drops the tasks scheduled
    // before it.
    Reset();
}

// Inserts before the first task of lower priority, which keeps equals in creation order: a 3
// joining 5, 3, 0 lands between 3 and 0. Ids are unique only between resets, because Reset starts
// the serial over.
void TaskManager::Schedule(TaskBase& pTask, int pPriority) {
    ++mSerial;
    pTask.Initialize(mSerial, pPriority);
    pTask.OnCreate();
    for (auto* node = mTasks.first(); node; node = node->Next()) {
        if (node->Value()->priority() < pPriority) {
            mTasks.AddBefore(node, &pTask);
            return;
        }
    }
    mTasks.AddLast(&pTask);
}

bool TaskManager::CancelTask(TaskBase& pTask) {
    switch (pTask.status()) {
        case TaskStatus::Create:
        case TaskStatus::Repeat:
        case TaskStatus::Running:
            pTask.OnCancel();
            return true;
        default:
            return false;
    }
}

bool TaskManager::Cancel(int pTaskId) {
    for (TaskBase* task : mTasks) {
        if (task->taskId() == pTaskId) {
            return CancelTask(*task);
        }
    }
    return false;
}

bool TaskManager::Cancel(int pTaskId, int /*pId*/) {
    return Cancel(pTaskId);
}

bool TaskManager::Cancel(const TaskBase* pTask) {
    if (!pTask) {
        TLogger::ToEx("Task is invalid.");
    }
    return Cancel(pTask->taskId());
}

bool TaskManager::Cancel(const TaskBase* pTask, int /*pId*/) {
    return Cancel(pTask);
}

void TaskManager::CancelAll() {
    for (TaskBase* task : mTasks) {
        CancelTask(*task);
    }
}

// OnCancel runs for live tasks while they are still linked; the loop then takes the list's head
// anew each time until none is left.
void TaskManager::Reset() {
    mSerial = 0;
    CancelAll();
    while (auto* node = mTasks.first()) {
        TaskBase* task = node->Value();
        mTasks.Remove(node);
        mShared.references.Release(*task);
    }
    ++mResets;
}

void TaskManager::Retire(CusLinkedListNode<TaskBase*>* pNode) {
    TaskBase* task = pNode->Value();
    mTasks.Remove(pNode);
    mShared.references.Release(*task);
}

// A hook that throws is logged and its task retired at once: a broken task would otherwise throw
// again every frame, and the tasks after it would never step.
void TaskManager::OnUpdate() {
    const std::uint64_t resets = mResets;
    auto* node = mTasks.first();
    while (node) {
        // Read before the hook: a task the hook creates starts in the next frame, like any other.
        auto* const next = node->Next();
        TaskBase& task = *node->Value();
        bool retire = false;
        try {
            // The status is read once, so a task that finishes in its hook waits for the next step
            // to get OnFinish.
            switch (task.status()) {
                case TaskStatus::Create:
                    task.OnStart();
                    break;
                case TaskStatus::Running:
                    task.OnUpdate();
                    break;
                case TaskStatus::Repeat:
                    task.OnRepeat();
                    break;
                case TaskStatus::Finished:
                    task.OnFinish();
                    retire = true;
                    break;
                case TaskStatus::Free:
                    retire = true;
                    break;
            }
        } catch (...) {
            TLogger::LogCurrentException("Task " + std::to_string(task.taskId()) + " failed:");
            retire = true;
        }
        // Checked before the nodes are used again: a reset has unlinked them, and Retire would
        // release the record a second time.
        if (mResets != resets) {
            return;  // the hook reset the module: every task is back in the pool already
        }
        if (retire) {
            Retire(node);
        }
        node = next;
    }
}

}  // namespace Vrel
