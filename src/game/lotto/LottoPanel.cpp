/*
 * Runs the lotto screen: it fills the daily and weekly groups, sells entries and leads through the
 * account login. Show starts InitPanel and a countdown that ticks every second; InitPanel asks for
 * the activities, then for the binding, and goes on to ShowLotto once an account is bound.
 * Otherwise Check opens the login view, and both login ways come back through
 * CheckAccountBindAgain to ShowLotto. Buy takes the price through LottoPurchase, waits for the
 * number and turns the slot into a number or back into an offer. Work that waits for the service
 * runs as coroutines, with dailyCount, weekCount, isBindFB and IsWaitForBind shared between them.
 */
#include "game/lotto/LottoPanel.h"

#include "game/lotto/WebLoginUrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/system/UrlLauncher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/services/GameServices.h"
#include "game/services/PlayerEventController.h"
#include "game/ui/GameTips.h"
#include "game/ui/MainPanel.h"
#include "game/ui/OptionalParts.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

using namespace std::chrono;

constexpr std::int64_t kLottoPanelDayMs = 86'400'000;

// Floors the stamp to its day and joins the parts without padding, so 5 March 2024 reads
// "2024.3.5".
std::string LottoPanelDate(std::int64_t stampMs) {
    const year_month_day date{floor<days>(Utils::GetDateTimeByStamp(stampMs))};
    return std::to_string(static_cast<int>(date.year())) + "." +
           std::to_string(static_cast<unsigned>(date.month())) + "." +
           std::to_string(static_cast<unsigned>(date.day()));
}

// A period the service could mean: inside the years 2000 to 2199 and not ending before it begins.
bool LottoPanelSaneTimes(const LottoActivity& activity) {
    constexpr std::int64_t kEarliest = 946'684'800'000;  // 2000-01-01 UTC
    constexpr std::int64_t kLatest = 7'258'118'400'000;  // 2200-01-01 UTC
    // The upper bound is exclusive. The range also catches a stamp given in seconds: 1,700,000,000
    // read as milliseconds lies in January 1970 and is refused.
    const auto inside = [](std::int64_t ms) { return ms >= kEarliest && ms < kLatest; };
    if (inside(activity.BeginTime) && inside(activity.EndTime) && activity.BeginTime <= activity.EndTime) {
        return true;
    }
    engine::Log::Error("Lotto: the service's \"" + activity.Name + "\" activity runs from " +
                       std::to_string(activity.BeginTime) + " to " + std::to_string(activity.EndTime) +
                       " ms, which is no period; it is left out");
    return false;
}

void LottoPanelSetText(engine::GameObject* part, const std::string& text) {
    if (auto* label = ComponentAt<engine::Text>(part)) {
        label->SetText(text);
    }
}

}  // namespace

// Group hands out dailyLotto and weekLotto, so Slots and SetGroupText find nothing until these are
// set.
void LottoPanel::OnAwake() {
    dailyLotto = Part("Logined/DailyLotto");
    weekLotto = Part("Logined/WeekLotto");
    juhua = Part("Loading/juhua");
}

void LottoPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    SetEventListener(Part("Login/FBLogin"), [this] { DologinFB(); });
    SetEventListener(Part("Login/WebLogin"), [this] { DologinFBByWeb(); });
    SetEventListener(Part("Close"), [this] { Close(); });
    SetEventListener(Part("HelpBtn"), [this] {
        SetActive(Part("HelpMask"), true);
        SetActive(Part("Help"), true);
    });
    SetEventListener(Part("Help/Close"), [this] {
        SetActive(Part("Help"), false);
        SetActive(Part("HelpMask"), false);
    });
    SetEventListener(Part("Check"), [this] { Check(); });
    SetEventListener(Part("Logined/Winner"), [] {
        if (UIManager* ui = UIManager::Instance()) {
            ui->Show(GamePanel::WinnerPanel);
        }
    });
    for (LottoKind kind : {LottoKind::Daily, LottoKind::Week}) {
        const std::vector<engine::GameObject*> slots = Slots(kind);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // kind and i are captured by value because the tap comes long after the loops have
            // ended. Buy gets the index, not the slot object, and looks the slot up again, so the
            // order of the row's children must not change.
            SetEventListener(slots[i]->Find("get/Buy"), [this, kind, i] { RunTask(Buy(kind, i)); });
        }
    }
}

// Collects the children of the group's "Lottos" row in their order; a missing group or row gives
// an empty list. The row keeps ownership of the objects, so the pointers are fetched afresh where
// they are needed rather than stored.
std::vector<engine::GameObject*> LottoPanel::Slots(LottoKind kind) const {
    std::vector<engine::GameObject*> slots;
    engine::GameObject* group = Group(kind);
    engine::GameObject* row = group != nullptr ? group->Find("Lottos") : nullptr;
    if (row != nullptr) {
        for (const auto& child : row->Children()) {
            slots.push_back(child.get());
        }
    }
    return slots;
}

void LottoPanel::Show() {
    UIPanelBase::Show();
    PlayerEventController::LogEvent(GetWorld(), "draw_open");
    if (UIManager* ui = UIManager::Instance()) {
        if (MainPanel* main = ui->GetMainPanel()) {
            main->HideGuide("Lotto");
            main->CheckLevelBtn();
        }
    }
    // Opening the panel again also ends a wait for the browser: InitPanel takes the overlay away,
    // and a later focus change must not start another binding check.
    mAwayAtWebLogin = false;
    RunTask(InitPanel());
    // Show can run again without a Close in between; without this cancel a second timer would tick
    // beside the first.
    CancelInvoke(mCountdown);
    mCountdown = InvokeRepeating([this] { UpdateCountdown(); }, 0, 1);
}

void LottoPanel::Close() {
    CancelInvoke(mCountdown);
    mCountdown = 0;
    HidePanel();
}

void LottoPanel::ShowTicketCount() {
    LottoPanelSetText(Part("Ticket/Value"), Utils::GetNumberByThousand(GameData::Instance().Ticket.Value));
}

// Everything up to the first co_await needs only local data, so the panel is in a defined state
// before the service answers. The binding is asked last because ShowLotto builds on the slots
// prepared here.
engine::Task<void> LottoPanel::InitPanel() {
    SetActive(Part("Check"), true);
    SetActive(Part("Logined"), true);
    SetActive(Part("HelpMask"), false);
    SetActive(Part("Help"), false);
    SetActive(Part("Login"), false);
    SetLoading(false);
    ShowTicketCount();
    const GameConfig& config = GameData::Instance().GameConfig;
    // Each slot starts as an offer, which also wipes numbers from an earlier opening. ShowLotto
    // later turns the slots with a held number over, so those without one stay on sale.
    for (engine::GameObject* slot : Slots(LottoKind::Daily)) {
        SetBuyState(*slot, config.DailyLottoCost);
    }
    for (engine::GameObject* slot : Slots(LottoKind::Week)) {
        SetBuyState(*slot, config.WeekLottoCost);
    }
    SetGroupText(LottoKind::Daily, "Message/WinnerCount", std::to_string(config.DailyLottoWinner));
    SetGroupText(LottoKind::Week, "Message/WinnerCount", std::to_string(config.WeekLottoWinner));

    GameServices& services = GetWorld().Get<GameServices>();
    const std::vector<LottoActivity> activities = co_await services.Lotto().GetUserLotteryActivities();
    for (const LottoActivity& activity : activities) {
        // A refused activity changes nothing: its group keeps the period shown before, and the
        // weekly countdown keeps the end it had, if any.
        if (!LottoPanelSaneTimes(activity)) {
            continue;
        }
        if (activity.Name == "daily") {
            SetGroupText(LottoKind::Daily, "Time/Value", LottoPanelDate(activity.BeginTime));
        } else if (activity.Name == "week") {
            weekEnd = Utils::GetDateTimeByStamp(activity.EndTime);
            weekEndStamp = activity.EndTime;
            mHasWeekEnd = true;
            SetGroupText(LottoKind::Week, "Time/Value",
                         LottoPanelDate(activity.BeginTime) + "-" + LottoPanelDate(activity.EndTime));
        }
    }
    // Draws the countdown at once, so a week end that has just arrived does not wait for the next
    // tick.
    UpdateCountdown();

    isBindFB = co_await services.Lotto().IsBound("Facebook");
    if (isBindFB) {
        co_await ShowLotto();
    }
}

// Goes by the last known binding, which is false before the first answer. If InitPanel then finds
// the account bound, ShowLotto closes the login view opened here and clears IsWaitForBind.
void LottoPanel::Check() {
    SetActive(Part("Check"), false);
    if (isBindFB) {
        RunTask(ShowLotto());
    } else {
        ShowLoginView();
    }
}

void LottoPanel::ShowLoginView() {
    // Without this flag CheckAccountBindAgain ignores the signal that a login has finished.
    IsWaitForBind = true;
    SetActive(Part("Login"), true);
    SetActive(Part("Logined"), false);
}

engine::Task<void> LottoPanel::ShowLotto() {
    SetLoading(true);
    IsWaitForBind = false;
    // The binding is known now, so the first tap goes to the slots instead of deciding again.
    SetActive(Part("Check"), false);
    SetActive(Part("Login"), false);
    SetActive(Part("Logined"), true);
    const LottoNumbers numbers = co_await GetWorld().Get<GameServices>().Lotto().GetUserLotteryNumbers();
    SetLoading(false);
    // Settles a purchase still on record against the fresh list. The ticket text was drawn before
    // this answer, so a refund has to redraw it.
    const std::int32_t refunded = LottoPurchase::Resolve(GetWorld(), numbers);
    if (refunded > 0) {
        ShowTicketCount();
        AnnexGame::Instance().DoGameTip("Your last entry was not made: " + std::to_string(refunded) +
                                        " tickets are back");
    }
    // Counts what the service lists, not what fits on screen, because Buy passes the count to
    // LottoPurchase::Begin as the numbers held before.
    dailyCount = static_cast<std::int32_t>(numbers.Daily.size());
    weekCount = static_cast<std::int32_t>(numbers.Week.size());
    for (LottoKind kind : {LottoKind::Daily, LottoKind::Week}) {
        const std::vector<std::string>& held = kind == LottoKind::Daily ? numbers.Daily : numbers.Week;
        const std::vector<engine::GameObject*> slots = Slots(kind);
        // Stops at the shorter of the two lists: with five numbers and three slots the first three
        // are shown, while the count stays five.
        for (std::size_t i = 0; i < held.size() && i < slots.size(); ++i) {
            SetNumberState(*slots[i], held[i]);
        }
    }
}

engine::Task<void> LottoPanel::Buy(LottoKind kind, std::size_t slot) {
    // A reference to the member, so the increment before the wait and the decrement after a refund
    // change the same counter.
    std::int32_t& count = kind == LottoKind::Daily ? dailyCount : weekCount;
    // Begin gets the count before it is raised: with two daily numbers held it records 2, then the
    // count becomes 3 and the event is "daily_3".
    if (!LottoPurchase::Begin(GetWorld(), kind, count)) {
        AnnexGame::Instance().DoGameTip("Your ticket is not enough");
        co_return;
    }
    ShowTicketCount();
    ++count;
    PlayerEventController::LogEvent(
        GetWorld(), (kind == LottoKind::Daily ? "daily_" : "weekly_") + std::to_string(count));
    SetLoading(true);
    const std::string number =
        co_await GetWorld().Get<GameServices>().Lotto().GetLotteryNumber(LottoKindName(kind), "buy");
    SetLoading(false);
    const std::int32_t refunded = LottoPurchase::Finish(GetWorld(), number);
    // Looked up only after the wait, so no slot pointer is held while the service is asked.
    const std::vector<engine::GameObject*> slots = Slots(kind);
    if (refunded > 0) {
        // Undoes the increment, so the next purchase again records the true number of entries
        // held.
        --count;
        ShowTicketCount();
        AnnexGame::Instance().DoGameTip("No lotto number came back: " + std::to_string(refunded) +
                                        " tickets are back");
        // The slot offers the entry again, with the button as the balance now allows.
        if (slot < slots.size()) {
            const GameConfig& config = GameData::Instance().GameConfig;
            SetBuyState(*slots[slot],
                        kind == LottoKind::Daily ? config.DailyLottoCost : config.WeekLottoCost);
        }
        co_return;
    }
    if (slot < slots.size()) {
        SetNumberState(*slots[slot], number);
    }
}

void LottoPanel::DologinFB() {
    PlayerEventController::LogEvent(GetWorld(), "rank_list_login");
    // The callback only says that the service has answered the binding, not that it accepted it,
    // so CheckAccountBindAgain asks for the state itself.
    GetWorld().Get<GameServices>().LottoLogin().FBLogin(WhileAlive([this] { CheckAccountBindAgain(); }));
}

void LottoPanel::DologinFBByWeb() {
    PlayerEventController::LogEvent(GetWorld(), "rank_list_login");
    GameServices& services = GetWorld().Get<GameServices>();
    const ILottoClient& lotto = services.Lotto();
    const std::string url = WebLoginUrl(services.Settings.WebLoginUrl, services.Settings.AppId,
                                        lotto.AccountId(), lotto.DeviceId(), services.Settings.DeepLinkUrl);
    // An address that cannot open would leave the overlay over the panel with nothing to wait for.
    if (!GetWorld().Get<engine::UrlLauncher>().OpenUrl(url).opened) {
        AnnexGame::Instance().DoGameTip(webLoginFailedText);
        return;
    }
    // Set only once the browser has opened; it is what tells OnApplicationFocus that this return
    // to the game ends a web login.
    mAwayAtWebLogin = true;
    SetLoading(true);
}

void LottoPanel::OnApplicationFocus(bool focused) {
    // Back from the browser: the page has bound the account or not; either way the panel is usable again.
    if (focused && mAwayAtWebLogin) {
        // Cleared first, so later focus changes leave the overlay alone and ask nothing.
        mAwayAtWebLogin = false;
        SetLoading(false);
        CheckAccountBindAgain();
    }
}

void LottoPanel::CheckAccountBindAgain() {
    // ShowLotto clears the flag, so a login signal that arrives once the numbers are on view
    // starts no further check.
    if (IsWaitForBind) {
        RunTask(CheckBindAgain());
    }
}

engine::Task<void> LottoPanel::CheckBindAgain() {
    isBindFB = co_await GetWorld().Get<GameServices>().Lotto().IsBound("Facebook");
    // When still not bound, the login view stays open and IsWaitForBind stays set, so the player
    // can try either login again.
    if (isBindFB) {
        PlayerEventController::LogEvent(GetWorld(), "fb_login");
        co_await ShowLotto();
    }
}

void LottoPanel::SetLoading(bool loading) {
    isLoading = loading;
    SetActive(Part("Loading"), loading);
}

void LottoPanel::OnUpdate() {
    if (isLoading && juhua != nullptr) {
        engine::Transform& spinner = juhua->GetTransform();
        // Turns by a fixed step per update, not per second, so the spinner's speed follows the
        // update rate.
        spinner.SetLocalEulerAngles(spinner.LocalEulerAngles() + engine::Vec3{0, 0, -1});
    }
}

// Shows the "get" part in place of "normal", the reverse of SetNumberState. The button is open
// when the balance equals the price, so 10 tickets buy an entry at 10. It reflects the balance at
// this call only; LottoPurchase::Begin compares again at the tap.
void LottoPanel::SetBuyState(engine::GameObject& slot, std::int32_t price) {
    SetActive(slot.Find("normal"), false);
    SetActive(slot.Find("get"), true);
    LottoPanelSetText(slot.Find("get/Value"), std::to_string(price));
    if (auto* buy = ComponentAt<engine::Button>(slot.Find("get/Buy"))) {
        buy->SetInteractable(GameData::Instance().Ticket.Value >= price);
    }
}

void LottoPanel::SetNumberState(engine::GameObject& slot, const std::string& number) {
    SetActive(slot.Find("normal"), true);
    SetActive(slot.Find("get"), false);
    LottoPanelSetText(slot.Find("normal/key"), number);
}

void LottoPanel::SetGroupText(LottoKind kind, const char* path, const std::string& text) {
    if (engine::GameObject* group = Group(kind)) {
        LottoPanelSetText(group->Find(path), text);
    }
}

std::string LottoPanel::DailyCountdown(std::int64_t nowMs) {
    return Utils::GetTimeToTomorror(Utils::GetDateTimeByStamp(nowMs));
}

std::string LottoPanel::WeekCountdown(std::int64_t nowMs, std::int64_t weekEndMs) {
    // Tested first, so the cases below can count on an end that lies ahead and never give a
    // negative number of days.
    if (weekEndMs <= nowMs) {
        return "0:00:00";
    }
    const DateTime now = Utils::GetDateTimeByStamp(nowMs);
    const DateTime end = Utils::GetDateTimeByStamp(weekEndMs);
    // On the last day the text is the daily countdown, so the clock time of the week's end does
    // not enter it.
    if (Utils::Year(now) == Utils::Year(end) && Utils::DayOfYear(now) == Utils::DayOfYear(end)) {
        return DailyCountdown(nowMs);
    }
    // Within one year calendar days count: from day 100 at 23:00 to day 101 at 01:00 gives
    // "1days". Across New Year the day numbers start over (day 365 to day 2 would give -363), so
    // the time left is divided instead: 36 hours is 129,600,000 ms, which gives 1 + 1, "2days".
    const std::int64_t daysLeft = Utils::Year(now) == Utils::Year(end)
                                      ? Utils::DayOfYear(end) - Utils::DayOfYear(now)
                                      : (weekEndMs - nowMs) / kLottoPanelDayMs + 1;
    return std::to_string(daysLeft) + "days";
}

// Reads the service's clock at each tick, so the texts do not depend on the device's clock
// setting. The week shows "-" until an activity with a usable end has arrived.
void LottoPanel::UpdateCountdown() {
    const std::int64_t nowMs = GetWorld().Get<GameServices>().Session().RemoteUtcTimestamp();
    SetGroupText(LottoKind::Daily, "Draw/Value", DailyCountdown(nowMs));
    SetGroupText(LottoKind::Week, "Draw/Value", mHasWeekEnd ? WeekCountdown(nowMs, weekEndStamp) : "-");
}

}  // namespace lumbra
