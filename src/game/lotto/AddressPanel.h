#pragma once

#include <cstdint>
#include <string>

#include "game/ui/UIPanelBase.h"

namespace engine {
class InputField;
}

namespace lumbra {

// Where the prize of the win on show is paid: a PayPal account from $5.00, an Amazon address below.
// Confirm sends it; the win is settled only once the service has taken the account, so a failed
// send keeps this panel open, says why, and lets the player send again.
class AddressPanel : public UIPanelBase {
  public:
    static constexpr const char* ppAccountKey = "ppAccount";
    static constexpr const char* amaAddressKey = "amaAddress";
    static constexpr const char* sendFailedText =
        "The payout account could not be sent. Your prize is kept: check your connection and press Confirm "
        "again.";
    static constexpr const char* sendingText = "Sending...";

    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "AddressPanel"; }
    GamePanel PanelType() const override { return GamePanel::AddressPanel; }
    bool PlayShowEffect() const override { return true; }
    bool NeedShowMask() const override { return true; }

    // `text`: the prize in cents as a decimal number.
    void Show(const std::string& text) override;

    std::int32_t value = 0;
    std::string address;
    std::string account;
    bool Sending() const { return mSending; }

  protected:
    void OnAwake() override;
    void InitEventListener() override;

  private:
    void Confirm();
    void Sent(bool accepted);
    void Say(const std::string& text);

    engine::GameObject* mPayPal = nullptr;
    engine::GameObject* mAmazon = nullptr;
    engine::GameObject* mConfirm = nullptr;
    engine::GameObject* mClose = nullptr;
    engine::GameObject* mMessage = nullptr;
    engine::InputField* mAccountField = nullptr;
    engine::InputField* mAddressField = nullptr;
    bool mSending = false;
};

}  // namespace lumbra
