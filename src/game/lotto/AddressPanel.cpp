/*
 * Collects the payout account for the current lottery win and sends it to the prize service. Show
 * picks the payment form by the size of the prize and fills in what was typed before; Confirm
 * stores the input, locks the panel and sends; Sent unlocks it and, if the account was accepted,
 * settles the win and moves on to the next. The sending flag ties these together: while it is set,
 * neither Confirm nor Close has any effect.
 */
#include "game/lotto/AddressPanel.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/lotto/LottoManager.h"
#include "game/lotto/LottoText.h"
#include "game/lotto/WinPanel.h"
#include "game/services/GameServices.h"
#include "game/ui/OptionalParts.h"
#include "game/ui/UIManager.h"

namespace lumbra {

void AddressPanel::OnAwake() {
    SetShowScaleEffect(Part("Board"));
    mPayPal = Part("Board/PP");
    mAmazon = Part("Board/AMA");
    mConfirm = Part("Board/Confirm");
    mClose = Part("Board/Close");
    mMessage = Part("Board/Message");
    mAccountField = ComponentAt<engine::InputField>(Part("Board/PP/InputField"));
    mAddressField = ComponentAt<engine::InputField>(Part("Board/AMA/InputField"));
}

void AddressPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    if (mConfirm != nullptr) {
        SetEventListener(mConfirm, [this] { Confirm(); });
    }
    if (mClose != nullptr) {
        SetEventListener(mClose, [this] {
            // Closing is ignored during a send, so the answer finds the panel still open and can
            // report a failure on it.
            if (!mSending) {
                HidePanel();
            }
        });
    }
}

void AddressPanel::Show(const std::string& text) {
    UIPanelBase::Show();
    std::int32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be one non-negative number that fits 32 bits. "12a" parses as 12 but
    // stops before the end, so it is refused like "-5" or an empty text.
    if (error != std::errc() || end != text.data() + text.size() || parsed < 0) {
        engine::Log::Error("AddressPanel: the prize \"" + text + "\" is not a number of cents; shown as 0");
        parsed = 0;
    }
    value = parsed;
    // Exactly one of the two forms is visible. Confirm repeats this comparison to choose what it
    // sends, so the two must stay the same.
    SetActive(mPayPal, value >= WinPanel::payPalFrom);
    SetActive(mAmazon, value < WinPanel::payPalFrom);
    engine::KeyValueStore& store = GetWorld().Get<GameServices>().Store();
    if (mAccountField != nullptr) {
        mAccountField->SetText(store.GetString(ppAccountKey));
    }
    if (mAddressField != nullptr) {
        mAddressField->SetText(store.GetString(amaAddressKey));
    }
    for (engine::GameObject* group : {mPayPal, mAmazon}) {
        if (auto* shown = group != nullptr ? ComponentAt<engine::Text>(group->Find("Value")) : nullptr) {
            shown->SetText(PrizeDollars(value));
        }
    }
    Say({});
}

void AddressPanel::Confirm() {
    if (mSending) {
        return;
    }
    // Asked for before anything is stored or locked, so that without a win the panel stays usable.
    const LottoWin* win = GetWorld().Get<LottoManager>().CurrentWin();
    if (win == nullptr) {
        Say("There is no prize waiting to be paid.");
        return;
    }
    address = TypedAccount(mAddressField != nullptr ? mAddressField->GetText() : std::string());
    account = TypedAccount(mAccountField != nullptr ? mAccountField->GetText() : std::string());
    GameServices& services = GetWorld().Get<GameServices>();
    // Both inputs are stored before the send, so they are filled in again by the next Show even if
    // the service refuses.
    services.Store().SetString(amaAddressKey, address);
    services.Store().SetString(ppAccountKey, account);
    // Set before the request goes out, so that an answer arriving at once is not overwritten by
    // the locked state.
    mSending = true;
    if (auto* button = ComponentAt<engine::Button>(mConfirm)) {
        button->SetInteractable(false);
    }
    Say(sendingText);
    services.Prizes().FillLotteryPaypal(win->Id, value >= WinPanel::payPalFrom ? account : address,
                                        WhileAlive([this](bool accepted) { Sent(accepted); }));
}

// The lock is lifted for either answer; after a refusal the player can then correct the input and
// confirm again.
void AddressPanel::Sent(bool accepted) {
    mSending = false;
    if (auto* button = ComponentAt<engine::Button>(mConfirm)) {
        button->SetInteractable(true);
    }
    if (!accepted) {
        Say(sendFailedText);
        return;
    }
    Say({});
    UIManager* ui = UIManager::Instance();
    if (auto* winPanel = ui != nullptr ? ui->GetPanel<WinPanel>(GamePanel::WinPanel) : nullptr) {
        // The win panel is told first, then this panel hides, and only then is the next win looked
        // for, so this one is finished before another can come up.
        winPanel->ConfirmAddressComplete();
    }
    HidePanel();
    GetWorld().Get<LottoManager>().CheckNextWinData();
}

// An empty text hides the message object altogether, which is how Show and an accepted send clear
// it.
void AddressPanel::Say(const std::string& text) {
    SetActive(mMessage, !text.empty());
    if (auto* shown = ComponentAt<engine::Text>(mMessage)) {
        shown->SetText(text);
    }
}

}  // namespace lumbra
