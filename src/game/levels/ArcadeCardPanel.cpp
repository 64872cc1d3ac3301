/*
 * Shows the cards of one arcade level and runs the paid steps that turn, colour and light them.
 * Show() opens the current level with its prices and Compose button; Show(text) opens a finished
 * one with nothing to pay. Both build the card set through MakeCardSet and set up the cards with
 * ShowCard. A tap goes from ClickCompose to GameData, which takes the step, then to Animate, which
 * ends in RefreshCost to price the next step and set the button again; a Complete step goes to
 * FinishLevel instead.
 */
#include "game/levels/ArcadeCardPanel.h"

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/FullADManager.h"
#include "game/data/GameData.h"
#include "game/levels/ConstGameData.h"
#include "game/levels/LevelPanel.h"
#include "game/services/GameServices.h"
#include "game/ui/GameTips.h"
#include "game/ui/OptionalParts.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

constexpr int kLastLevelIndex = 11;

// A price in red when the player holds less, black otherwise.
std::string PriceText(std::int64_t held, std::int32_t price) {
    // Holding exactly the price counts as enough: 5 held against 5 is black, 4 is red.
    return std::string(held < price ? "<color=red>" : "<color=black>") + std::to_string(price) + "</color>";
}

// The shadow's sign shrinks with the shadow's own fill, so the grey runs off both as one.
float ChildFill(const engine::GameObject& parent, const engine::GameObject& child, float parentFill) {
    const float parentHeight = parent.GetTransform().Size().y;
    const float childHeight = child.GetTransform().Size().y;
    if (childHeight <= 0) {
        return parentFill;
    }
    // The sign's bottom edge measured from the shadow's bottom, taking positions as centres. A
    // shadow 100 high with a centred sign 40 high gives 30; at fill 0.5 the grey reaches 50, so
    // the sign is filled (50 - 30) / 40 = 0.5, and at 0.3 or less it is empty.
    const float childBottom = child.GetTransform().LocalPosition().y - childHeight / 2 + parentHeight / 2;
    return std::clamp((parentFill * parentHeight - childBottom) / childHeight, 0.0f, 1.0f);
}

void SetShadowFill(engine::GameObject& shadow, float fill) {
    if (auto* image = shadow.GetComponent<engine::Image>()) {
        image->SetFillAmount(fill);
    }
    if (engine::GameObject* sign = shadow.Find("Sign")) {
        if (auto* image = sign->GetComponent<engine::Image>()) {
            image->SetFillAmount(ChildFill(shadow, *sign, fill));
        }
    }
}

}  // namespace

void ArcadeCardPanel::OnAwake() {
    compose = Part("Compose");
}

void ArcadeCardPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    SetEventListener(compose, [this] { ClickCompose(); });
    SetEventListener(Part("BallCost1"), [this] {
        AnnexGame::Instance().DoGameTip(
            std::string(ConstGameData::ArcadeName[std::clamp(CurrentIndex, 0, 12)]));
    });
    SetEventListener(Part("BallCost2"), [] {
        AnnexGame::Instance().DoGameTip(GameData::Instance().CurrentLevel.Value > 8 ? "Sun" : "Any balls");
    });
    SetEventListener(Part("Close"), [this] { HidePanel(); });
}

void ArcadeCardPanel::Show() {
    GameData& data = GameData::Instance();
    CurrentIndex = data.CurrentLevel.Value;
    UIPanelBase::Show();
    // Show(text) hides these two, and RefreshCost does not bring them back.
    SetActive(compose, true);
    SetActive(Part("Price"), true);
    RefreshCost();
    engine::KeyValueStore& store = GetWorld().Get<GameServices>().Store();
    // The stored 1 marks the finger hint as given, so later openings do not switch it on.
    if (store.GetInt("arcadeCardShow") != 1) {
        SetActive(Part("Compose/Finger"), true);
        store.SetInt("arcadeCardShow", 1);
    }
    if (auto* title = ComponentAt<engine::Text>(Part("Title"))) {
        title->SetText(ConstGameData::ArcadeName[std::clamp(CurrentIndex, 0, 12)]);
    }
    if (!MakeCardSet(CurrentIndex)) {
        return;
    }
    const lumbra::LevelUnlockData& cards = data.LevelUnlockData;
    // Using OverTurn's size for all three lists relies on their equal lengths, which Fresh and
    // FromJson both give.
    for (std::size_t card = 0; card < cards.OverTurn.size(); ++card) {
        ShowCard(card, cards.Color[card] == 1, cards.OverTurn[card] == 1, cards.Light[card] == 1);
    }
}

void ArcadeCardPanel::Show(const std::string& text) {
    std::int32_t level = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    const std::int32_t current = GameData::Instance().CurrentLevel.Value;
    // The whole text has to be a number below the current level. With current level 4, "3" passes;
    // "4", "-1", "3a" and an empty text are logged and the panel stays as it was.
    if (error != std::errc() || end != text.data() + text.size() || level < 0 || level >= current ||
        level > kLastLevelIndex) {
        engine::Log::Error("ArcadeCardPanel: \"" + text + "\" is not a finished level");
        return;
    }
    CurrentIndex = level;
    UIPanelBase::Show();
    for (const char* part : {"CoinCost", "BallCost1", "BallCost2", "Reward", "Compose", "Price"}) {
        SetActive(Part(part), false);
    }
    if (auto* title = ComponentAt<engine::Text>(Part("Title"))) {
        title->SetText(ConstGameData::ArcadeName[level]);
    }
    if (!MakeCardSet(level)) {
        return;
    }
    const auto& counts = GameData::Instance().GameConfig.ArcadeCardCount;
    // A negative count would turn into a huge size_t, so it becomes 0 first.
    const auto count = static_cast<std::size_t>(std::max(0, counts[level]));
    for (std::size_t card = 0; card < count; ++card) {
        ShowCard(card, true, true, true);
    }
}

// Returns true once the set for `level` stands under CardParent. The old set goes first, and
// arcade stays null on failure, so Card and Star then return null instead of reaching into
// destroyed objects.
bool ArcadeCardPanel::MakeCardSet(std::int32_t level) {
    engine::World& world = GetWorld();
    if (arcade != nullptr) {
        world.DestroyImmediate(*arcade);
        arcade = nullptr;
    }
    engine::GameObject* parent = Part("CardParent");
    if (parent == nullptr) {
        return false;
    }
    try {
        const auto& source =
            world.Get<engine::Resources>().LoadTemplate("LevelCard/Arcade_" + std::to_string(level));
        arcade = &world.Instantiate(source, parent);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("ArcadeCardPanel: no card set for level index ") +
                           std::to_string(level) + ": " + error.what());
        return false;
    }
    arcade->GetTransform().SetLocalPosition({0, 0, 0});
    arcade->GetTransform().SetLocalScale({1, 1, 1});
    return true;
}

// Children of "cards" are matched to card numbers by position. Callers must expect null: there may
// be no set, or fewer cards in it than the number asked for.
engine::GameObject* ArcadeCardPanel::Card(std::size_t card, const char* part) const {
    engine::GameObject* cards = arcade != nullptr ? arcade->Find("cards") : nullptr;
    if (cards == nullptr || card >= cards->Children().size()) {
        return nullptr;
    }
    return cards->Children()[card]->Find(part);
}

engine::GameObject* ArcadeCardPanel::Star(std::size_t card) const {
    engine::GameObject* stars = arcade != nullptr ? arcade->Find("stars") : nullptr;
    if (stars == nullptr || card >= stars->Children().size()) {
        return nullptr;
    }
    return stars->Children()[card].get();
}

// For a card that is turned but not coloured, shadow is on and bg and back are off; colouring it
// swaps shadow for bg. The star depends on `lit` alone.
void ArcadeCardPanel::ShowCard(std::size_t card, bool colored, bool turned, bool lit) {
    SetActive(Card(card, "bg"), colored);
    SetActive(Card(card, "shadow"), turned && !colored);
    SetActive(Card(card, "back"), !turned);
    SetActive(Star(card), lit);
}

// Tries the cases in order: past the last level, a level ready to be completed, then the price of
// the next step. Each case also hides the parts that another may have left showing, and each sets
// the button.
void ArcadeCardPanel::RefreshCost() {
    GameData& data = GameData::Instance();
    if (data.CurrentLevel.Value > kLastLevelIndex) {
        // Past the ladder (tables whose last level can finish): nothing is left to pay.
        for (const char* part : {"CoinCost", "BallCost1", "BallCost2", "Reward"}) {
            SetActive(Part(part), false);
        }
        SetComposeClickable(false);
        return;
    }
    if (data.CheckCanComposeLevel()) {
        for (const char* part : {"CoinCost", "BallCost1", "BallCost2"}) {
            SetActive(Part(part), false);
        }
        engine::GameObject* reward = Part("Reward");
        SetActive(reward, true);
        if (auto* text = ComponentAt<engine::Text>(reward)) {
            text->SetText("SPIN + " + std::to_string(data.GameConfig.LevelReward));
        }
        SetComposeClickable(true);
        return;
    }
    SetActive(Part("Reward"), false);
    const LevelUnlockCost cost = data.GetLevelUnlockCost();
    const auto own = data.ArcadeBallDic.find(data.CurrentLevel.Value);
    ShowCost("CoinCost", "", data.Coin.Value, cost.CoinCost);
    ShowCost("BallCost1", ConstGameData::ArcadeSymbol(data.CurrentLevel.Value),
             own == data.ArcadeBallDic.end() ? 0 : own->second, cost.BallCost1);
    // ShowCost has just switched the item on, so a price of 0 has to hide it afterwards.
    SetActive(Part("BallCost1"), cost.BallCost1 > 0);
    // The second slot serves two prices: a sun price takes it over, otherwise it shows the other
    // balls.
    if (cost.SunCost != 0) {
        ShowCost("BallCost2", ConstGameData::ArcadeSymbol(GameData::kSunIndex), data.SpecialBall.Value,
                 cost.SunCost);
    } else {
        ShowCost("BallCost2", std::string(ConstGameData::kAnyBallSymbol), data.GetAllOtherArcadeBallCount(),
                 cost.BallCost2);
    }
    SetActive(Part("BallCost2"), cost.BallCost2 > 0 || cost.SunCost > 0);
    SetComposeClickable(data.CanAffordLevelStep() && !data.CheckIsLastStep());
}

void ArcadeCardPanel::ShowCost(const char* item, const std::string& sprite, std::int64_t held,
                               std::int32_t price) {
    engine::GameObject* part = Part(item);
    if (part == nullptr) {
        return;
    }
    part->SetActive(true);
    if (!sprite.empty()) {
        if (auto* icon = ComponentAt<engine::Image>(part->Find("Icon"))) {
            icon->SetSprite(sprite);
        }
    }
    if (auto* value = ComponentAt<engine::Text>(part->Find("Value"))) {
        value->SetText(PriceText(held, price));
    }
}

void ArcadeCardPanel::SetComposeClickable(bool clickable) {
    if (auto* button = ComponentAt<engine::Button>(compose)) {
        button->SetInteractable(clickable);
    }
}

void ArcadeCardPanel::ClickCompose() {
    SetActive(Part("Compose/Finger"), false);
    const auto step = GameData::Instance().DoChangeLevelUnlockData();
    if (!step) {
        AnnexGame::Instance().DoGameTip("not enough.");
        return;
    }
    if (step->Type == UnlockType::Complete) {
        FinishLevel();
        return;
    }
    // The button stays off until RefreshCost sets it again; a second tap in between would take
    // another step while this card still moves.
    SetComposeClickable(false);
    Animate(*step);
}

void ArcadeCardPanel::Animate(const LevelUnlockResponseData& step) {
    engine::World& world = GetWorld();
    world.Get<GameServices>().Audio().PlaySound("roll", false);
    auto& tweens = world.Get<engine::TweenSystem>();
    const auto card = static_cast<std::size_t>(step.Index);
    auto refresh = WhileAlive([this] { RefreshCost(); });
    if (step.Type == UnlockType::OverTurn) {
        engine::GameObject* shadow = Card(card, "shadow");
        engine::GameObject* back = Card(card, "back");
        if (shadow == nullptr || back == nullptr) {
            // With no card to move, the price still has to be refreshed, or the button would stay
            // off after ClickCompose.
            RefreshCost();
            return;
        }
        SetShadowFill(*shadow, 1);
        shadow->SetActive(true);
        back->GetTransform().SetLocalEulerAngles({0, 0, 0});
        tweens.Rotate(*back, {0, 90, 0}, kTurnSeconds)
            .SetEase(engine::Ease::InCubic)
            .OnComplete([back, refresh]() mutable {
                // At 90 degrees the back is edge-on and can be hidden unnoticed; the angle is
                // reset so that it lies flat if shown again.
                back->SetActive(false);
                back->GetTransform().SetLocalEulerAngles({0, 0, 0});
                refresh();
            });
    } else if (step.Type == UnlockType::Color) {
        engine::GameObject* bg = Card(card, "bg");
        engine::GameObject* shadow = Card(card, "shadow");
        if (bg == nullptr || shadow == nullptr) {
            RefreshCost();
            return;
        }
        // The coloured side goes on first, and the shadow's fill then runs down to 0 to uncover
        // it.
        bg->SetActive(true);
        auto* image = shadow->GetComponent<engine::Image>();
        const float from = image != nullptr ? image->FillAmount() : 1;
        tweens
            .Float([image, from] { return image != nullptr ? image->FillAmount() : from; },
                   [shadow](float fill) { SetShadowFill(*shadow, fill); }, 0, kColorSeconds, shadow)
            .OnComplete([shadow, refresh]() mutable {
                shadow->SetActive(false);
                // The fill is restored once the shadow is hidden, so a later showing does not
                // start empty.
                SetShadowFill(*shadow, 1);
                refresh();
            });
    } else {
        engine::GameObject* star = Star(card);
        auto* image = ComponentAt<engine::Image>(star);
        if (image == nullptr) {
            RefreshCost();
            return;
        }
        star->SetActive(true);
        image->SetAlpha(0);
        engine::Fade(tweens, *image, kLitAlpha, kLightSeconds)
            .SetEase(engine::Ease::OutBack)
            .OnComplete(refresh);
    }
}

void ArcadeCardPanel::FinishLevel() {
    GameData& data = GameData::Instance();
    // From this index on there is no level to unlock, so GameData is left alone and the panel
    // stays open.
    if (data.CurrentLevel.Value >= GameData::kArcadeKinds) {
        AnnexGame::Instance().DoGameTip("not enough.");
        SetComposeClickable(true);
        return;
    }
    // Comes before the list refresh, so the list redraws from the changed state; a list panel that
    // does not exist is skipped.
    data.DoUnlockLevel();
    if (UIManager* manager = UIManager::Instance()) {
        if (auto* list = manager->GetPanel<LevelPanel>(GamePanel::LevelPanel)) {
            list->RefreshAndScroll();
        }
    }
    HidePanel();
    GetWorld().Get<FullADManager>().PlayFullAD("level_reward");
}

}  // namespace lumbra
