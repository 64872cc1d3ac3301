/*
 * Drives the task manager frame by frame and checks which hooks it calls, in which order, and when
 * a task leaves it. A journalling task writes each hook with its id to a list owned by the
 * fixture; a step clears that list, runs one frame and returns what was written. Tests change a
 * task's status between frames or from inside its update, then compare the next step's journal.
 * Expected strings such as "update2" depend on ids being handed out from 1 in order of creation.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/task/ConditionalTask.h"
#include "framework/core/task/TaskManager.h"
#include "framework/support/FrameworkError.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// Writes "<hook><id>" to its journal for every hook the module calls.
class JournalTask : public TaskBase {
  public:
    std::vector<std::string>* journal = nullptr;
    // Set to make the next OnUpdate do something of the test's choosing.
    std::function<void(JournalTask&)> onUpdate;

    void OnStart() override {
        // The note is written before the base hook runs, so the journal shows the call even if the
        // base changes the task's state.
        Note("start");
        TaskBase::OnStart();
    }
    void OnUpdate() override {
        Note("update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void OnRepeat() override {
        Note("repeat");
        TaskBase::OnRepeat();
    }
    void OnFinish() override {
        Note("finish");
        TaskBase::OnFinish();
    }
    void Clear() override {
        TaskBase::Clear();
        // Tasks are pooled, so a record may come back for another test step. Dropping the journal
        // and the callback keeps an earlier use from leaking into the next; Make sets the journal
        // again.
        journal = nullptr;
        onUpdate = nullptr;
    }
    // This changes the status and nothing else. The matching hook is called by the manager in the
    // next step.
    void Finish() { SwitchStatus(TaskStatus::Finished); }
    void Repeat() { SwitchStatus(TaskStatus::Repeat); }

  private:
    void Note(const char* hook) {
        if (journal) {
            journal->push_back(hook + std::to_string(taskId()));
        }
    }
};

class TaskTest : public testing::FrameworkFixture {
  protected:
    TaskManager& Tasks() { return ModuleHub::Task(); }
    JournalTask& Make(int priority) {
        JournalTask& task = Tasks().Create<JournalTask>(priority);
        // The task keeps a plain pointer to the fixture's list, which must therefore outlive the
        // task's last hook.
        task.journal = &journal;
        return task;
    }
    std::vector<std::string> Step() {
        // Clearing first limits the result to a single frame, so hooks run by an earlier Frames
        // call never show up in it.
        journal.clear();
        Frames(1);
        return journal;
    }
    std::vector<std::string> journal;
};

TEST_F(TaskTest, TasksStepInPriorityOrderAndRetireTheFrameAfterFinishing) {
    JournalTask& low1 = Make(0);
    Make(5);
    Make(0);
    EXPECT_EQ(low1.taskId(), 1);
    EXPECT_EQ(low1.status(), TaskStatus::Create);
    EXPECT_EQ(Tasks().count(), 3u);

    // Higher priority goes first, so task 2 with priority 5 leads. Tasks 1 and 3 share priority 0
    // and keep their order of creation.
    EXPECT_EQ(Step(), (std::vector<std::string>{"start2", "start1", "start3"}));
    EXPECT_EQ(Step(), (std::vector<std::string>{"update2", "update1", "update3"}));
    low1.Finish();
    // The finish hook takes the place of the update at the task's usual position, and the task is
    // gone from the count once the step ends.
    EXPECT_EQ(Step(), (std::vector<std::string>{"update2", "finish1", "update3"}));
    EXPECT_EQ(Tasks().count(), 2u);
    EXPECT_EQ(Step(), (std::vector<std::string>{"update2", "update3"}));
}

TEST_F(TaskTest, ATaskCreatedDuringTheStepStartsInTheNextFrame) {
    JournalTask& first = Make(0);
    Frames(1);
    // Clearing the callback makes the two tasks appear once. They get ids 2 and 3, and neither may
    // start in the step that created them.
    first.onUpdate = [this](JournalTask& self) {
        self.onUpdate = nullptr;
        Make(0);
        Make(9);
    };
    EXPECT_EQ(Step(), (std::vector<std::string>{"update1"}));
    // Task 3 has priority 9 and now goes first, while task 2 lines up behind task 1, which is
    // older at the same priority.
    EXPECT_EQ(Step(), (std::vector<std::string>{"start3", "update1", "start2"}));
}

TEST_F(TaskTest, RepeatUsesUpTheRetriesThenFinishes) {
    JournalTask& task = Make(0);
    Frames(1);
    std::vector<int> left;
    for (int i = 0; i < 3; ++i) {
        task.Repeat();
        Frames(1);
        left.push_back(task.leftCount());
        // The first two repeats bring the task back to running with 2 and 1 left. The third leaves
        // 0 and finishes it, and its finish hook follows one frame later.
        EXPECT_EQ(task.status(), i < 2 ? TaskStatus::Running : TaskStatus::Finished) << "repeat " << i;
    }
    EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(Step(), (std::vector<std::string>{"finish1"}));
}

TEST_F(TaskTest, CancelStopsOnlyTasksThatHaveNotFinished) {
    JournalTask& created = Make(0);
    JournalTask& running = Make(0);
    JournalTask& repeating = Make(0);
    JournalTask& finished = Make(0);
    // Cancelled before its first frame. Whatever it wrote during the frame below is wiped by the
    // later Step, so id 1 is absent from that result.
    EXPECT_TRUE(Tasks().Cancel(created.taskId()));
    Frames(1);
    repeating.Repeat();
    finished.Finish();

    EXPECT_TRUE(Tasks().Cancel(&running));
    EXPECT_TRUE(Tasks().Cancel(repeating.taskId(), 77));
    EXPECT_FALSE(Tasks().Cancel(&finished, 0)) << "finished but not yet retired";
    EXPECT_FALSE(Tasks().Cancel(99)) << "no such id";
    EXPECT_FALSE(Tasks().Cancel(running.taskId())) << "already cancelled";
    // The cast gives the null a task type and so selects the pointer overload, which raises an
    // error instead of returning false.
    EXPECT_EQ(testing::ErrorOf([&] { Tasks().Cancel(static_cast<const TaskBase*>(nullptr)); }),
              "TT_Task is invalid.");

    // The task cancelled before it started finished without starting; the others finish next.
    EXPECT_EQ(Step(), (std::vector<std::string>{"finish2", "finish3", "finish4"}));
    EXPECT_EQ(Tasks().count(), 0u);

    // Ids carry on from the four tasks above, which is why these are 5 and 6 even though the
    // manager was empty. Neither has started, so each goes straight to its finish hook.
    Make(0);
    Make(0);
    Tasks().CancelAll();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"finish5", "finish6"}));
}

TEST_F(TaskTest, EveryStateResetsIdsAndReturnsTasksWithoutFinishing) {
    for (const ModuleState state : {ModuleState::Launch, ModuleState::EnterGame, ModuleState::Dispose}) {
        Make(0);
        Make(0);
        Frames(1);
        ModuleEntry::OnEvent(state);
        EXPECT_EQ(Tasks().count(), 0u);
        EXPECT_TRUE(Step().empty()) << "no OnFinish after a reset";
        // The reset restarts numbering, so a new task is 1 again. It is still held by the manager,
        // and the second event below clears it before the next state is tried.
        EXPECT_EQ(Make(0).taskId(), 1) << static_cast<int>(state);
        ModuleEntry::OnEvent(state);
    }
}

TEST_F(TaskTest, AHookThatResetsTheModuleEndsTheStep) {
    JournalTask& resetter = Make(3);
    Make(0);
    Frames(1);
    resetter.onUpdate = [](JournalTask&) { ModuleEntry::OnEvent(ModuleState::EnterGame); };
    // Task 1 has the higher priority and resets the module in its update, so task 2 gets no hook
    // at all in this step.
    EXPECT_EQ(Step(), (std::vector<std::string>{"update1"}));
    EXPECT_EQ(Tasks().count(), 0u);
}

TEST_F(TaskTest, AThrowingTaskIsLoggedAndRetiredWhileTheOthersGoOn) {
    JournalTask& broken = Make(1);
    Make(0);
    Frames(1);
    broken.onUpdate = [](JournalTask&) { throw std::runtime_error("task blew up"); };
    engine::ScopedLogCapture capture;
    // The note is written before the callback throws, so update1 appears. The failed task is
    // dropped without a finish hook, and task 2 is still updated in the same frame.
    EXPECT_EQ(Step(), (std::vector<std::string>{"update1", "update2"}));
    EXPECT_TRUE(capture.Contains("task blew up"));
    EXPECT_EQ(Tasks().count(), 1u);
}

TEST_F(TaskTest, ConditionalTaskFinishesOnTheFrameItsConditionHolds) {
    bool done = false;
    ConditionalTask* seen = nullptr;
    ConditionalTask& task = Tasks().Create<ConditionalTask>();
    task.finishCondition = [&](ConditionalTask* self) {
        seen = self;
        return done;
    };
    // The condition is false throughout, so the task stays running, and it is handed a pointer to
    // itself each time it is asked.
    Frames(3);
    EXPECT_EQ(task.status(), TaskStatus::Running);
    EXPECT_EQ(seen, &task);
    done = true;
    Frames(1);
    // Finished already in the frame where the condition held, though the manager lets go of the
    // task one frame later.
    EXPECT_EQ(task.status(), TaskStatus::Finished);
    Frames(1);
    EXPECT_EQ(Tasks().count(), 0u);

    // The pooled record comes back without the old condition: it runs until told otherwise.
    ConditionalTask& again = Tasks().Create<ConditionalTask>();
    // The same address shows that the record was reused. An old condition left in it would still
    // refer to the local variables above.
    EXPECT_EQ(&again, &task);
    EXPECT_TRUE(again.finishCondition.IsNone());
    Frames(3);
    EXPECT_EQ(again.status(), TaskStatus::Running);
}

}  // namespace
}  // namespace Vrel
