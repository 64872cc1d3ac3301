#pragma once

#include "framework/core/callback/LuGameAction.h"
#include "framework/core/task/TaskBase.h"

namespace Vrel {

// A task that finishes on the first frame its predicate holds.
class ConditionalTask : public TaskBase {
  public:
    LuGameFunc<ConditionalTask*, bool> finishCondition;

    void OnUpdate() override;
    // A pooled record forgets its predicate, so the next holder does not inherit it.
    void Clear() override;
};

}  // namespace Vrel
