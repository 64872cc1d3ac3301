#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/UiEvent.h"
#include "framework/core/callback/LuGameAction.h"

namespace engine {
class InputField;
class ScrollRect;
}  // namespace engine

namespace Vrel {

// Forwards the value changes of the engine widget on its object: an input field's text to
// `strChanged`, a scroll rect's position to `vec2Changed`. (The engine has no toggle or slider
// widget, so there are no bool or float changes to forward.)
class UValueListener : public engine::Behaviour {
  public:
    using Behaviour::Behaviour;

    static UValueListener& Get(engine::GameObject& pObject);

    void Awake() override;
    void OnDestroy() override;

    LuGameAction<std::string> strChanged;
    LuGameAction<engine::Vec2> vec2Changed;

  private:
    engine::InputField* mField = nullptr;
    engine::ScrollRect* mScroll = nullptr;
    engine::ListenerId mFieldListener = 0;
    engine::ListenerId mScrollListener = 0;
};

}  // namespace Vrel
