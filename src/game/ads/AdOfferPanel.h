#pragma once

#include <cstdint>
#include <string>

#include "game/ui/UIPanelBase.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace lumbra {

// An offer of a reward for a rewarded video: a message, the advert button, and a "Close" that
// only appears a second after the screen opens, so the offer is seen before it can be declined.
class AdOfferPanel : public UIPanelBase {
  public:
    static constexpr double closeDelay = 1.0;
    static constexpr double closeFade = 1.0;

    using UIPanelBase::UIPanelBase;

    bool PlayShowEffect() const override { return true; }
    bool NeedShowMask() const override { return true; }
    bool IsADPanel() const override { return true; }

    using UIPanelBase::Show;
    void Show() override;
    void Hide() override;

  protected:
    void OnAwake() override;
    void InitEventListener() override;
    // The message shown for this offer.
    virtual std::string OfferMessage() const = 0;
    // "Close" pressed: the screen is hidden already.
    virtual void OnDeclined() {}

  private:
    void ClickClose();

    engine::GameObject* mClose = nullptr;
    engine::Image* mCloseImage = nullptr;
    engine::Text* mMessage = nullptr;
    engine::InvokeId mReveal = 0;
};

}  // namespace lumbra
