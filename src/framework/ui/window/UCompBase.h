#pragma once

#include "engine/core/Behaviour.h"

namespace Vrel {

class UControllerBase;
struct ULoadData;

// The script on a window view's root: it learns its controller and the module's loaded data
// when the view is made. Templates name it "UCompBase".
class UCompBase : public engine::Behaviour {
  public:
    using Behaviour::Behaviour;

    virtual void Register(UControllerBase& pController, const ULoadData& pData) {
        mController = &pController;
        mData = &pData;
    }
    UControllerBase* controller() const { return mController; }
    const ULoadData* data() const { return mData; }

  private:
    UControllerBase* mController = nullptr;
    const ULoadData* mData = nullptr;
};

}  // namespace Vrel
