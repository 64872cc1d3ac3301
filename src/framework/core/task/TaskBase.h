#pragma once

#include "framework/core/pool/IReference.h"
#include "framework/core/task/TaskStatus.h"

namespace Vrel {

class TaskManager;

// A pooled task: a small state machine the task module steps once per frame. Derived tasks
// override the hooks; each base hook only moves the status.
class TaskBase : public IReference {
  public:
    static constexpr int DefaultPriority = 0;
    static constexpr int kRetries = 3;

    void Born() override {}
    virtual int taskId() const { return mTaskId; }
    // Back to a fresh record: status Free, no id, priority 0, every retry left.
    void Clear() override;
    virtual void OnCreate();
    virtual void OnStart();
    virtual void OnUpdate() {}
    // One retry used: running again while any is left, else finished.
    virtual void OnRepeat();
    virtual void OnFinish();
    virtual void OnCancel();

    int priority() const { return mPriority; }
    TaskStatus status() const { return mStatus; }
    int leftCount() const { return mLeftCount; }

  protected:
    void SwitchStatus(TaskStatus pStatus) { mStatus = pStatus; }

  private:
    friend class TaskManager;
    void Initialize(int pTaskId, int pPriority);

    int mLeftCount = kRetries;
    int mTaskId = 0;
    int mPriority = 0;
    TaskStatus mStatus = TaskStatus::Free;
};

}  // namespace Vrel
