/*
 * Keeps the counters, hints and news strip of the main screen in step with GameData and the stored
 * button flags. OnAwake collects the parts and records the positions, colour and alpha that later
 * effects start from or return to. News runs in a loop: FetchNews asks the service, AddNews fills
 * the BannerList in GameData, ShowBanner scrolls one message, and EndBannerMessage starts the next
 * or fades the board out. The isShowBanner flag keeps that loop to one message at a time.
 */
#include "game/ui/MainPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/main/SpreadCoin.h"
#include "game/services/GameServices.h"
#include "game/slots/SlotsManager.h"
#include "game/ui/UIManager.h"
#include "game/util/Utils.h"

namespace lumbra {
namespace {

engine::Text* TextAt(engine::GameObject* part) {
    return part != nullptr ? part->GetComponent<engine::Text>() : nullptr;
}

// A missing part yields the zero vector, so the caller needs no test of its own.
engine::Vec3 LocalPositionOf(engine::GameObject* part) {
    return part != nullptr ? part->GetTransform().LocalPosition() : engine::Vec3{};
}

void SetActive(engine::GameObject* part, bool active) {
    if (part != nullptr) {
        part->SetActive(active);
    }
}

}  // namespace

void MainPanel::OnAwake() {
    coin = TextAt(Part("Coin/Value"));
    ticket = TextAt(Part("Ticket/Value"));
    spin = TextAt(Part("SpinTimes/Value"));
    banner = Part("Banner");
    if (banner != nullptr) {
        engine::GameObject* board = banner->Find("Board");
        bannerBoard = board != nullptr ? board->GetComponent<engine::Image>() : nullptr;
        bannerText = TextAt(banner->Find("Messages/Text"));
        if (engine::GameObject* strip = banner->Find("Messages")) {
            // The width of the visible strip; ShowBanner works out from it where a message enters
            // and leaves.
            bannerWidth = strip->GetTransform().Size().x;
        }
    }
    if (bannerBoard != nullptr) {
        // The authored alpha is the target of each fade-in, since the board's current alpha
        // changes with the fades.
        mBoardAlpha = bannerBoard->Alpha();
    }
    AssetsEffect = Part("AssetsEffect");
    guide = Part("Guides");
    if (engine::Text* effect = TextAt(Part("Coin/Effect"))) {
        assetsEffectColor = effect->GetColor();
    }
    // Rest positions are read once, before a pop has moved the effects; ShowAssetsAddEffect puts
    // them back here.
    mCoinEffectPos = LocalPositionOf(GetGameObject().Find("Coin/Effect"));
    mTicketEffectPos = LocalPositionOf(GetGameObject().Find("Ticket/Effect"));
    // These three start hidden: CheckLottoBtn and CheckLevelBtn reveal the buttons, and
    // ShowOrganic decides about the ticket counter.
    SetActive(Part("LottoBtn"), false);
    SetActive(Part("LevelBtn"), false);
    SetActive(Part("Ticket"), false);
}

// Clears the shared flag that the news callback tests, so an answer that arrives later no longer
// touches this panel.
void MainPanel::OnDestroy() {
    *mAlive = false;
}

void MainPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    SetEventListener(Part("Coin"), [this] { OpenUnlessSpinning(GamePanel::LevelPanel); });
    SetEventListener(Part("Ticket"), [this] { OpenUnlessSpinning(GamePanel::LottoPanel); });
    // The two buttons a forced hint points at sit above its mask; following the hint ends it.
    SetEventListener(Part("LevelBtn"), [this] {
        // The hint goes away only when the click was accepted; during a spin it stays up.
        if (OpenUnlessSpinning(GamePanel::LevelPanel)) {
            HideGuide("Level");
        }
    });
    SetEventListener(Part("SettingBtn"), [this] { OpenUnlessSpinning(GamePanel::SettingPanel); });
    SetEventListener(Part("LottoBtn"), [this] {
        if (OpenUnlessSpinning(GamePanel::LottoPanel)) {
            HideGuide("Lotto");
        }
    });
}

bool MainPanel::OpenUnlessSpinning(GamePanel panel) {
    if (SlotsManager::IsRunning) {
        return false;
    }
    if (UIManager* manager = UIManager::Instance()) {
        manager->Show(panel);
    }
    // Also true when there is no UIManager: the result says that no spin blocked the click, not
    // that a screen opened.
    return true;
}

void MainPanel::InitMainPanel() {
    UpdatePlayerData();
    SetActive(GetGameObject().Find("Coin/Effect"), false);
    SetActive(GetGameObject().Find("Ticket/Effect"), false);
    SetActive(GetGameObject().Find("Banner"), false);
}

void MainPanel::UpdatePlayerData() {
    const GameData& data = GameData::Instance();
    if (coin != nullptr) {
        coin->SetText(Utils::GetNumberByThousand(data.Coin.Value));
    }
    if (ticket != nullptr) {
        ticket->SetText(Utils::GetNumberByThousand(data.Ticket.Value));
    }
    if (spin != nullptr) {
        spin->SetText(std::to_string(data.SpinTimes.Value));
    }
}

void MainPanel::ShowOrganic() {
    // The ticket counter is for users who are not organic; for organic ones it is hidden.
    SetActive(GetGameObject().Find("Ticket"), !GameData::Instance().IsOrganicUser);
}

void MainPanel::CheckLottoBtn() {
    GameData& data = GameData::Instance();
    if (data.IsOrganicUser) {
        return;
    }
    engine::KeyValueStore& store = GetWorld().Get<GameServices>().Store();
    // Once the flag is stored the button simply appears; the forced hint below belongs to the
    // first reveal, which needs at least two tickets.
    if (store.GetInt("lottoBtn") == 1) {
        SetActive(GetGameObject().Find("LottoBtn"), true);
    } else if (data.Ticket.Value > 1) {
        SetActive(GetGameObject().Find("LottoBtn"), true);
        // The other button is hidden so that the forced hint leaves a single one to press.
        // CheckLevelBtn does the same the other way round.
        SetActive(GetGameObject().Find("LevelBtn"), false);
        ShowGuide("Lotto", true);
        store.SetInt("lottoBtn", 1);
    }
}

void MainPanel::CheckLevelBtn() {
    GameData& data = GameData::Instance();
    engine::KeyValueStore& store = GetWorld().Get<GameServices>().Store();
    if (store.GetInt("levelBtn") == 1) {
        SetActive(GetGameObject().Find("LevelBtn"), true);
        return;
    }
    const auto kind0 = data.ArcadeBallDic.find(0);
    // The first reveal needs a count of at least 2 under key 0; a missing entry counts as not
    // reached.
    if (kind0 != data.ArcadeBallDic.end() && kind0->second >= 2) {
        SetActive(GetGameObject().Find("LevelBtn"), true);
        SetActive(GetGameObject().Find("LottoBtn"), false);
        ShowGuide("Level", true);
        store.SetInt("levelBtn", 1);
        if (UIManager* manager = UIManager::Instance()) {
            manager->IsForceLevel = true;
        }
    }
}

// Shows the finger named after the hint, so "Level" turns on the child "LevelFinger". With
// showMask the hint is a forced one: the other fingers go off and the mask comes up.
void MainPanel::ShowGuide(const std::string& name, bool showMask) {
    engine::GameObject* mask = GetGameObject().Find("mask");
    // A mask that is already up means a forced hint is waiting for its click, so a further hint is
    // dropped rather than queued.
    if ((mask != nullptr && mask->ActiveSelf()) || (GameData::Instance().IsOrganicUser && name == "Lotto")) {
        return;
    }
    engine::GameObject* guides = GetGameObject().Find("Guides");
    if (showMask && guides != nullptr) {
        for (const auto& hint : guides->Children()) {
            hint->SetActive(false);
        }
    }
    if (guides != nullptr) {
        SetActive(guides->Find(name + "Finger"), true);
    }
    SetActive(mask, showMask);
}

void MainPanel::HideGuide(const std::string& name) {
    if (engine::GameObject* guides = GetGameObject().Find("Guides")) {
        SetActive(guides->Find(name + "Finger"), false);
    }
    SetActive(GetGameObject().Find("mask"), false);
    if (name == "spin") {
        // Replaces a return that is still pending, so that hiding the hint twice leaves one timer,
        // counted from the last hide.
        CancelInvoke(mSpinHint);
        mSpinHint = Invoke([this] { ShowGuide("spin", false); }, kSpinHintReturn);
    }
}

// The type is both the name of the counter to look under and the start of the label: "Coin" with
// 50 finds "Coin/Effect" and shows "Coin + 50".
void MainPanel::ShowAssetsAddEffect(const std::string& type, std::int32_t value) {
    engine::GameObject* effect = GetGameObject().Find(type + "/Effect");
    engine::Text* text = TextAt(effect);
    if (text == nullptr) {
        return;
    }
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    // Must come before the reset below, or tweens of an earlier pop would go on moving and fading
    // the part.
    tweens.KillAll(*effect);
    // A pop that starts over an earlier one starts from the counter, not from where that one was.
    const engine::Vec3 base = type == "Ticket" ? mTicketEffectPos : mCoinEffectPos;
    effect->GetTransform().SetLocalPosition(base);
    text->SetColor(assetsEffectColor);
    text->SetText(type + " + " + std::to_string(value));
    effect->SetActive(true);
    engine::Tween rise = tweens.LocalMove(*effect, base + engine::Vec3{0, kEffectRise, 0}, kEffectSeconds);
    engine::Fade(tweens, *text, 0.5f, kEffectSeconds).OnComplete([this, effect, text, base, rise]() mutable {
        // Both end on the same frame; the rise must not write its end after the reset.
        rise.Kill();
        effect->GetTransform().SetLocalPosition(base);
        text->SetColor(assetsEffectColor);
        effect->SetActive(false);
    });
}

void MainPanel::ShowSpreadAssetsEffect(const std::string& type) {
    if (AssetsEffect == nullptr) {
        return;
    }
    // The names here are lower case: "coin" picks coins, and any other text, "Coin" included,
    // picks tickets.
    const bool coins = type == "coin";
    engine::GameObject* counter = GetGameObject().Find(coins ? "Coin" : "Ticket");
    if (counter == nullptr) {
        return;
    }
    // The counter's place in the particles' own space, whatever anchors the two hang from.
    engine::Affine2D toParticles;
    // The inversion fails for a matrix that has no inverse, such as one with a zero scale; no
    // target can be worked out then, so no particle flies.
    if (!AssetsEffect->GetTransform().WorldMatrix().Invert(toParticles)) {
        return;
    }
    const engine::Vec2 target = toParticles.Apply(counter->GetTransform().WorldPosition().XY());
    for (const auto& child : AssetsEffect->Children()) {
        auto* particle = child->GetComponent<SpreadCoin>();
        if (particle == nullptr) {
            continue;
        }
        // The target and the picture are set before StartFly, so the flight starts with both in
        // place.
        particle->endPos = {target.x, target.y, 0};
        if (auto* image = child->GetComponent<engine::Image>()) {
            image->SetSprite(coins ? coinSprite : ticketSprite);
        }
        child->SetActive(true);
        particle->StartFly();
    }
}

void MainPanel::StartShowBanner() {
    if (GameData::Instance().IsOrganicUser) {
        return;
    }
    FetchNews();
    // The first repeat comes after kNewsEvery seconds, hence the direct fetch just before.
    InvokeRepeating([this] { FetchNews(); }, kNewsEvery, kNewsEvery);
}

void MainPanel::FetchNews() {
    if (!mNewsArrived) {
        // Holds the flag weakly: lock() gives null once the panel's memory is gone, and a false
        // value means it was destroyed but not yet freed. The panel is used only when both tests
        // pass.
        mNewsArrived = [this, alive = std::weak_ptr<bool>(mAlive)](std::vector<std::string> messages) {
            const auto live = alive.lock();
            if (live && *live) {
                AddNews(messages);
            }
        };
    }
    GetWorld().Get<GameServices>().Marquee().FetchMarquee(mNewsArrived);
}

void MainPanel::AddNews(const std::vector<std::string>& messages) {
    auto& queue = GameData::Instance().BannerList;
    mNews.Add(queue, messages);
    // While a message is scrolling nothing is started here; EndBannerMessage finds the new entries
    // in the queue itself.
    if (!queue.empty() && !isShowBanner) {
        ShowBanner();
    }
}

void MainPanel::ShowBanner() {
    GameData& data = GameData::Instance();
    if (data.IsOrganicUser || banner == nullptr || bannerText == nullptr || data.BannerList.empty()) {
        return;
    }
    isShowBanner = true;
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    // A hidden banner starts with a clear board, so that the fade below has something to bring in.
    if (!banner->ActiveSelf()) {
        banner->SetActive(true);
        if (bannerBoard != nullptr) {
            bannerBoard->SetAlpha(0);
        }
    }
    if (bannerBoard != nullptr) {
        // Also ends a fade-out under way: news that came in meanwhile keeps the banner up.
        tweens.KillAll(bannerBoard->GetGameObject());
        // Between two messages in a row the board is already at its full alpha, and no new fade is
        // started.
        if (bannerBoard->Alpha() < mBoardAlpha) {
            engine::Fade(tweens, *bannerBoard, mBoardAlpha, kBannerFade);
        }
    }
    const std::string message = data.GetBannerMessage();
    mNews.Shown(message);
    bannerText->SetText(message);
    engine::GameObject& strip = bannerText->GetGameObject();
    // An estimate, half the font size for each byte: 40 bytes at size 24 give 480. Characters that
    // take several bytes in UTF-8 make the result wider.
    const float width =
        static_cast<float>(message.size()) * static_cast<float>(bannerText->FontSize()) * 0.5f;
    strip.GetTransform().SetSizeDelta(strip.GetTransform().SizeDelta().WithX(width));
    // Places the text just outside the right edge, measured from the middle: a strip of 600 and a
    // text of 480 start at 540 and end at 540 - 1080 = -540, just outside the left edge. The time
    // is fixed, so longer texts move faster.
    const float startX = bannerWidth / 2 + width / 2;
    strip.GetTransform().SetLocalPosition(strip.GetTransform().LocalPosition().WithX(startX));
    strip.SetActive(true);
    tweens
        .LocalMove(strip, {startX - (bannerWidth + width), strip.GetTransform().LocalPosition().y, 0},
                   kScrollSeconds)
        .OnComplete([this] { EndBannerMessage(); });
}

// Reached only from a scroll that ShowBanner started, which has already checked banner and
// bannerText for null.
void MainPanel::EndBannerMessage() {
    bannerText->GetGameObject().SetActive(false);
    // Cleared before the fade-out, so that news arriving during the fade can start a message at
    // once.
    isShowBanner = false;
    if (!GameData::Instance().BannerList.empty()) {
        ShowBanner();
        return;
    }
    if (bannerBoard == nullptr) {
        banner->SetActive(false);
        return;
    }
    engine::Fade(GetWorld().Get<engine::TweenSystem>(), *bannerBoard, 0, kBannerFade).OnComplete([this] {
        banner->SetActive(false);
    });
}

// Rolls one counter, chosen by name; an unknown name, or a counter the template lacks, changes
// nothing.
void MainPanel::ChangeAssets(const std::string& name, std::int32_t start, std::int32_t value) {
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) {
        return;
    }
    if (name == "3002" && coin != nullptr) {
        manager->SetNumberIncreaseEffect(*coin, start, value, 2);
    } else if (name == "3003" && ticket != nullptr) {
        manager->SetNumberIncreaseEffect(*ticket, start, value, 2);
    } else if (name == "spinTimesLeft" && spin != nullptr) {
        manager->SetNumberIncreaseEffect(*spin, start, value, 0);
    }
}

}  // namespace lumbra
