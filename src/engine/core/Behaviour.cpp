/*
 * Gives a component its enabled flag and ties its delayed calls, routines and tasks to it. Delayed
 * calls and routines go to the world's scheduler with this behaviour as their owner, which lets
 * them be cancelled together. Tasks are held here instead, and destruction cancels those still in
 * the list.
 */
#include "engine/core/Behaviour.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

Behaviour::~Behaviour() {
    EndAsyncWork();
}

void Behaviour::EndAsyncWork() {
    mLifetime.reset();
    // Moved out first: freeing a task's frame may reach back into this behaviour's list.
    std::vector<Task<void>> tasks = std::move(mTasks);
    for (Task<void>& task : tasks) {
        task.Cancel();
    }
}

void Behaviour::RunTask(Task<void> task) {
    // Finished tasks are cleared out only when another one arrives, which is why RunningTaskCount
    // has to skip them.
    std::erase_if(mTasks, [](const Task<void>& held) { return held.IsCompleted(); });
    // A task may already be complete on arrival, and then there is nothing to keep.
    if (!task.IsCompleted()) {
        mTasks.push_back(std::move(task));
    }
}

std::size_t Behaviour::RunningTaskCount() const {
    return static_cast<std::size_t>(std::count_if(
        mTasks.begin(), mTasks.end(), [](const Task<void>& held) { return !held.IsCompleted(); }));
}

void Behaviour::SetEnabled(bool enabled) {
    if (mEnabled == enabled) {
        return;
    }
    // Stored before the refresh, which is handed only the behaviour and not the new value.
    mEnabled = enabled;
    if (enabled) {
        GetWorld().MarkMayRun();
    }
    MarkVisualChange();
    Lifecycle::Refresh(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return mEnabled && GetGameObject().ActiveInHierarchy();
}

InvokeId Behaviour::Invoke(std::function<void()> call, double delaySeconds) {
    return GetWorld().GetScheduler().Invoke(this, std::move(call), delaySeconds);
}

InvokeId Behaviour::InvokeRepeating(std::function<void()> call, double delaySeconds, double rateSeconds) {
    // A negative rate counts as 0. Passing a rate at all is what sets this call apart from a
    // single Invoke.
    return GetWorld().GetScheduler().Invoke(this, std::move(call), delaySeconds, std::max(0.0, rateSeconds));
}

void Behaviour::CancelInvoke() {
    GetWorld().GetScheduler().CancelInvokes(this);
}

void Behaviour::CancelInvoke(InvokeId id) {
    GetWorld().GetScheduler().CancelInvoke(id);
}

bool Behaviour::IsInvoking() const {
    return GetWorld().GetScheduler().IsInvoking(this);
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    // Only the object's activity counts here, so a disabled behaviour on an active object can
    // still start a routine. The 0 returned stands for no routine.
    if (!GetGameObject().ActiveInHierarchy()) {
        Log::Warning("StartRoutine: \"" + GetGameObject().Name() +
                     "\" is inactive; the routine does not start");
        return 0;
    }
    return GetWorld().GetScheduler().StartRoutine(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    // The id alone picks the routine, while the two forms below also name this behaviour as owner.
    GetWorld().GetScheduler().StopRoutine(id);
}

void Behaviour::StopRoutine(std::coroutine_handle<> root) {
    GetWorld().GetScheduler().StopRoutine(this, root);
}

void Behaviour::StopAllRoutines() {
    GetWorld().GetScheduler().StopRoutines(this);
}

}  // namespace engine
