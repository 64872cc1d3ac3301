#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/core/callback/LuGameAction.h"

namespace Vrel {

class UToggle;

// The toggles on its object's direct children, numbered in child order. A `Menu` group keeps at
// most one of them on: switching one on switches the others off without their own events.
class UToggleGroup : public engine::Behaviour {
  public:
    enum class Type { None = 0, Menu = 1 };
    using Callback = LuGameAction<int, bool>;
    using Behaviour::Behaviour;

    void Init(Type pType, Callback pCallback);
    void SelectFirst();
    const std::vector<UToggle*>& GetList() const { return mToggles; }
    Type type() const { return mType; }

  private:
    void OnToggle(const int& pIndex, const bool& pIsOn);

    Type mType = Type::None;
    Callback mCallback;
    std::vector<UToggle*> mToggles;
};

}  // namespace Vrel
