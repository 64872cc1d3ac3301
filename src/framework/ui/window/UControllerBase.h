/*
 * Holds what one window is and where it stands: subclasses name their module and template and
 * override the hooks they need, while UIManager drives the window and writes its view pointers and
 * states. A first showing runs OnInit, OnAnimInBegin, OnAnimInEnd and OnShow; closing runs
 * OnAnimOutBegin, OnAnimOutEnd, OnHide and OnClose, with the Anim hooks left out when no tween
 * plays. A controller must be held by a shared_ptr, because the queue and the callbacks take
 * shared or weak pointers from it.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/core/callback/LuGameAction.h"
#include "framework/ui/window/UITypes.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Vrel {

class IUITweenEffect;
class UCompBase;
class UIManager;

// A window: one controller per class, cached by the window module under its class name, and a
// view cloned from the template `templateName` of the bundle module `uiName`.
class UControllerBase : public std::enable_shared_from_this<UControllerBase> {
  public:
    using Callback = LuGameAction<UControllerBase&>;

    UControllerBase() = default;
    virtual ~UControllerBase() = default;
    UControllerBase(const UControllerBase&) = delete;
    UControllerBase& operator=(const UControllerBase&) = delete;

    virtual std::string_view uiName() const = 0;
    virtual std::string_view templateName() const = 0;

    virtual void OnCommand(int /*pCmd*/) {}
    virtual bool OnOpenRequest() { return true; }
    virtual void OnInit() {}
    virtual void OnAnimInBegin() {}
    virtual void OnAnimInEnd() {}
    virtual void OnShow() {}
    virtual void OnClose() {}
    virtual void OnHide() {}
    virtual void OnAnimOutBegin() {}
    virtual void OnAnimOutEnd() {}
    virtual void OnOrderChange() {}

    UControllerBase& OnPreloaded(Callback pCallback);
    UControllerBase& OnHided(Callback pCallback);
    UControllerBase& SwitchTween(bool pOn);
    UControllerBase& ChangeTween(bool pOn);
    // Hides this window through the window module.
    void HideSelf();

    bool hasView() const { return gameObject != nullptr; }

    // Points into the view, like comp and the transforms; all are null again once the view is
    // destroyed.
    IUITweenEffect* mTween = nullptr;
    UCompBase* comp = nullptr;
    engine::GameObject* gameObject = nullptr;
    engine::Transform* transform = nullptr;
    engine::Transform* rectTransform = nullptr;
    int zIndex = 0;
    int order = 0;
    int tag = -1;
    UViewLayer layer = UViewLayer::Middle;
    // Set just before OnInit and cleared with the view, so each new view gets its own OnInit.
    bool isInit = false;
    bool isLayerDirty = true;
    std::string name;
    ULifeState state = ULifeState::None;
    URequestState requestState = URequestState::None;
    int orderIndex = 0;
    Callback preloadCallback;
    Callback hideCallback;
    bool tweenSwitch = false;
    bool isChangeTween = false;
    bool tweenChangeValue = false;
};

}  // namespace Vrel
