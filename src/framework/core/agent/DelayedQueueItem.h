#pragma once

namespace Vrel {

// A queued action and the game-clock reading at which it becomes due.
template <class Action>
struct DelayedQueueItem {
    double time = 0;
    Action action;
};

}  // namespace Vrel
