/*
 * Plays an open wheel one press at a time: each call tries the spin button and, if that takes no
 * click, the close button.
 */
#include "game/wheel/WheelAutoPlay.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ui/UIPanelBase.h"

namespace lumbra::WheelAutoPlay {
namespace {

bool PressIfReady(engine::World& world, engine::GameObject& panel, const char* name) {
    engine::GameObject* object = panel.Find(name);
    auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    // A hidden or disabled button counts as not ready, which lets Play fall through to "Close".
    if (button == nullptr || !object->ActiveInHierarchy() || !button->IsInteractable()) {
        return false;
    }
    return engine::ClickAt(world, *object);
}

}  // namespace

bool Play(engine::World& world, UIPanelBase& wheel) {
    if (!wheel.IsVisible()) {
        return false;
    }
    engine::GameObject& panel = wheel.GetGameObject();
    if (!PressIfReady(world, panel, "SpinBtn")) {
        PressIfReady(world, panel, "Close");
    }
    // True even when nothing could be pressed, as during a running spin.
    return true;
}

}  // namespace lumbra::WheelAutoPlay
