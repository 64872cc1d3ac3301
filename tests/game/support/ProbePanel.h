/*
 * Stands in for a real screen in panel tests: the constructor's arguments become its answers to
 * the type, mask and effect queries, and both Show overrides note the call before handing it to
 * UIPanelBase.
 */
#pragma once

#include <string>

#include "game/ui/UIPanelBase.h"

namespace lumbra::testing {

// A screen with any number and switches, counting how often it is shown.
class ProbePanel : public UIPanelBase {
  public:
    ProbePanel(engine::GameObject& owner, GamePanel type, bool needMask, bool showEffect = false)
        : UIPanelBase(owner), mType(type), mNeedMask(needMask), mShowEffect(showEffect) {}

    std::string PanelName() const override { return "ProbePanel"; }
    GamePanel PanelType() const override { return mType; }
    bool NeedShowMask() const override { return mNeedMask; }
    bool PlayShowEffect() const override { return mShowEffect; }

    using UIPanelBase::Show;
    void Show() override {
        ++Shows;
        UIPanelBase::Show();
    }
    // Leaves Shows alone; the count moves only when the Show without text runs.
    void Show(const std::string& text) override {
        LastText = text;
        UIPanelBase::Show(text);
    }

    int Shows = 0;
    std::string LastText;

  private:
    GamePanel mType;
    bool mNeedMask;
    bool mShowEffect;
};

}  // namespace lumbra::testing
