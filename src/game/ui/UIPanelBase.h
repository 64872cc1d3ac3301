#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/ui/GamePanel.h"

namespace engine {
class Button;
}

namespace lumbra {

// The base of every game screen: its switches, its advert button and loading indicator, the
// pop-open effect and the life cycle the screens hook into.
class UIPanelBase : public engine::Behaviour {
  public:
    using engine::Behaviour::Behaviour;

    virtual std::string PanelName() const = 0;
    virtual GamePanel PanelType() const = 0;
    virtual bool PlayShowEffect() const { return false; }
    virtual bool NeedShowMask() const { return false; }
    virtual bool IsADPanel() const { return false; }

    virtual engine::GameObject* ADBtn() const { return mADBtn; }
    virtual void SetADBtn(engine::GameObject* button) { mADBtn = button; }
    virtual engine::GameObject* ADLoading() const { return mADLoading; }
    virtual void SetADLoading(engine::GameObject* indicator) { mADLoading = indicator; }
    virtual engine::GameObject* ShowScaleEffect() const { return mShowScaleEffect; }
    virtual void SetShowScaleEffect(engine::GameObject* part) { mShowScaleEffect = part; }

    bool ShowADBtn = true;

    virtual void Show();
    virtual void Show(const std::string& text);
    virtual void Hide();
    bool IsVisible() const;

    // Hides this screen through the registry, so the masks follow.
    void HidePanel();
    // Binds a click on the button (a child path, or the object itself) to the action. False, with
    // the missing part logged, when the object has no button.
    bool SetEventListener(engine::GameObject* button, std::function<void()> action);

    void Awake() final { OnAwake(); }
    void Start() final { OnStart(); }
    void Update() final;
    void OnEnable() final { OnBaseEnabled(); }

  protected:
    virtual void OnAwake() {}
    virtual void OnStart() { InitEventListener(); }
    virtual void OnUpdate() {}
    virtual void OnBaseEnabled() {}
    virtual void InitEventListener();
    virtual void ShowPanelOpenEffect();
    // Hides the button and asks for the screen's rewarded video; OnVideoWatched runs once it was
    // watched to the end, and the button comes back when it was not.
    virtual void ClickADBtn();
    void CheckADState();
    // The placement an advert screen's video is asked for under.
    virtual std::string VideoPlacement() const { return PanelName(); }
    // The reward of an advert screen's watched video.
    virtual void OnVideoWatched() {}

    // A child by path, with the missing part logged against this screen.
    engine::GameObject* Part(std::string_view path) const;

  private:
    engine::GameObject* mADBtn = nullptr;
    engine::GameObject* mADLoading = nullptr;
    engine::GameObject* mShowScaleEffect = nullptr;
    engine::InvokeId mCheckAdInvoke = 0;
};

}  // namespace lumbra
