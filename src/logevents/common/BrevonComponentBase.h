#pragma once

#include "engine/core/Behaviour.h"
#include "logevents/common/BrevonBase.h"

namespace QuorexCloud {

// An engine component with the same lazy logger and local storage as BrevonBase.
class BrevonComponentBase : public engine::Behaviour, protected BrevonBase {
  public:
    using engine::Behaviour::Behaviour;
};

}  // namespace QuorexCloud
