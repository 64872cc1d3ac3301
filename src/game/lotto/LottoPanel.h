#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/lotto/LottoPorts.h"
#include "game/lotto/LottoPurchase.h"
#include "game/ui/UIPanelBase.h"
#include "game/util/Utils.h"

namespace lumbra {

// The lotto screen: the daily and weekly draw side by side, each with its period, a live
// countdown, the number of winners and a row of entry slots (an empty one sells an entry for
// tickets, a filled one shows its number); a login view until a social account is bound; the
// winner list and a help sheet.
class LottoPanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "LottoPanel"; }
    GamePanel PanelType() const override { return GamePanel::LottoPanel; }
    bool PlayShowEffect() const override { return true; }
    bool NeedShowMask() const override { return true; }

    using UIPanelBase::Show;
    void Show() override;

    // Called by the social login once it has bound an account.
    void CheckAccountBindAgain();
    void DologinFB();
    // Opens the web login page in the browser, under the loading overlay until the player comes
    // back to the game (or opens the panel again), when the binding is checked again.
    void DologinFBByWeb();
    static constexpr const char* webLoginFailedText = "The login page could not be opened.";

    // The countdown texts at the service time `nowMs` (public for the screen's tests).
    static std::string DailyCountdown(std::int64_t nowMs);
    static std::string WeekCountdown(std::int64_t nowMs, std::int64_t weekEndMs);

    engine::GameObject* dailyLotto = nullptr;
    engine::GameObject* weekLotto = nullptr;
    engine::GameObject* juhua = nullptr;
    bool IsWaitForBind = false;
    bool isLoading = false;
    std::int32_t dailyCount = 0;
    std::int32_t weekCount = 0;
    bool isBindFB = false;
    DateTime weekEnd{};
    std::int64_t weekEndStamp = 0;

  protected:
    void OnAwake() override;
    void InitEventListener() override;
    void OnUpdate() override;
    void OnApplicationFocus(bool focused) override;

  private:
    engine::Task<void> InitPanel();
    engine::Task<void> ShowLotto();
    engine::Task<void> Buy(LottoKind kind, std::size_t slot);
    engine::Task<void> CheckBindAgain();
    void Close();
    void Check();
    void ShowLoginView();
    void SetLoading(bool loading);
    void UpdateCountdown();
    void ShowTicketCount();
    engine::GameObject* Group(LottoKind kind) const {
        return kind == LottoKind::Daily ? dailyLotto : weekLotto;
    }
    std::vector<engine::GameObject*> Slots(LottoKind kind) const;
    void SetBuyState(engine::GameObject& slot, std::int32_t price);
    void SetNumberState(engine::GameObject& slot, const std::string& number);
    void SetGroupText(LottoKind kind, const char* path, const std::string& text);

    engine::InvokeId mCountdown = 0;
    // What the last answer about the activities gave; the week countdown needs an end.
    bool mHasWeekEnd = false;
    bool mAwayAtWebLogin = false;
};

}  // namespace lumbra
