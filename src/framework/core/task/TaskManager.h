#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/container/CusLinkedList.h"
#include "framework/core/module/FrameworkShared.h"
#include "framework/core/module/LuGameModule.h"
#include "framework/core/task/TaskBase.h"

namespace Vrel {

// The task module: pooled tasks stepped once per frame, highest priority first (equal
// priorities in creation order). A task starts in the frame after its creation and is retired
// in the frame after it finished.
class TaskManager : public LuGameModule {
  public:
    TaskManager();
    ~TaskManager() override;

    void OnEvent(ModuleState state) override;

    template <class T>
    T& Create(int pPriority = TaskBase::DefaultPriority) {
        static_assert(std::is_base_of_v<TaskBase, T>, "tasks derive from TaskBase");
        T& task = mShared.references.Get<T>();
        Schedule(task, pPriority);
        return task;
    }

    // True when a task with the id was waiting, starting or running and is now cancelled; its
    // OnFinish still runs at the next step. The second argument is not used.
    bool Cancel(int pTaskId);
    bool Cancel(int pTaskId, int pId);
    // By the task's id; a none task is a programming error ("Task is invalid.").
    bool Cancel(const TaskBase* pTask);
    bool Cancel(const TaskBase* pTask, int pId);
    void CancelAll();
    std::size_t count() const { return mTasks.Count(); }

    // One step of every scheduled task (the agent's per-frame hook calls it).
    void OnUpdate();

  private:
    void Schedule(TaskBase& pTask, int pPriority);
    static bool CancelTask(TaskBase& pTask);
    // Every task back to the pool without its OnFinish; the next id is 1 again.
    void Reset();
    void Retire(CusLinkedListNode<TaskBase*>* pNode);

    CusLinkedList<TaskBase*> mTasks;
    int mSerial = 0;
    // Counts resets, so a step whose task reset the module stops walking the emptied list.
    std::uint64_t mResets = 0;
    FrameworkShared& mShared;
};

}  // namespace Vrel
