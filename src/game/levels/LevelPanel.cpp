/*
 * Shows the level ladder and keeps it in step with the player's current level. Opening it
 * refreshes the entries, scrolls to the current level and then either puts up the forced guide or
 * schedules the card screen to open by itself. Scrolling goes through one tween, during which the
 * "Top" button is disabled, and each movement of the list decides again whether that button is
 * needed. Hiding cancels both the scheduled opening and the tween, so neither acts on a closed
 * panel.
 */
#include "game/levels/LevelPanel.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/data/GameData.h"
#include "game/services/GameServices.h"
#include "game/services/PlayerEventController.h"
#include "game/ui/GameTips.h"
#include "game/ui/MainPanel.h"
#include "game/ui/OptionalParts.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

constexpr int kLevels = 12;
// Closer than this, the list is left where it is.
constexpr float kNearEnough = 0.05f;
// Has to stay above 1/12 (about 0.083), the largest gap between TargetPosition and the plain level
// / 12 that UpdateTop compares with.
constexpr float kTopShownBeyond = 0.1f;

}  // namespace

// Levels above 6 are moved up by one extra step: 6 gives 6/12 = 0.5, 7 gives 8/12 = 0.67 and 11
// gives 12/12 = 1.
float LevelPanel::TargetPosition(int level) {
    return static_cast<float>(level + (level > 6 ? 1 : 0)) / kLevels;
}

void LevelPanel::OnAwake() {
    if (engine::GameObject* view = Part("Level/Scroll View")) {
        mScroll = view->GetComponent<engine::ScrollRect>();
    }
    mContent = Part("Level/Scroll View/Viewport/Content");
    mTop = Part("Level/Top");
    if (mScroll != nullptr) {
        mScroll->onValueChanged.AddListener(WhileAlive([this](engine::Vec2) { UpdateTop(); }));
    }
}

void LevelPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    if (mContent != nullptr) {
        const auto& entries = mContent->Children();
        // Child 0 of the content is not a level. Child 1 stands for level 0, so an entry's level
        // is its index minus one, here and in RefreshEntries; the size check allows for a shorter
        // list.
        for (int entry = 1; entry <= kLevels && entry < static_cast<int>(entries.size()); ++entry) {
            SetEventListener(entries[entry].get(), [this, entry] { ClickEntry(entry); });
        }
    }
    SetEventListener(mTop, [this] { ScrollToCurrent(); });
    SetEventListener(Part("sun"), [this] { AnnexGame::Instance().DoGameTip(zodiacMesage); });
    SetEventListener(Part("Level/ArcadeBallBtn"), [] {
        if (UIManager* manager = UIManager::Instance()) {
            manager->Show(GamePanel::ArcadeBallPanel);
        }
    });
    SetEventListener(Part("GuideLevel"), [this] { TakeGuide(); });
    SetEventListener(Part("Close"), [this] { HidePanel(); });
}

void LevelPanel::Show() {
    if (engine::GameObject* cloud = Part("Cloud")) {
        // Stretches the cloud from a 720 x 1280 layout to the real screen, each axis on its own:
        // 720 x 1600 gives a scale of 1 by 1.25.
        cloud->GetTransform().SetLocalScale({static_cast<float>(GameManager::ActualWidth) / 720.0f,
                                             static_cast<float>(GameManager::ActualHeight) / 1280.0f, 1});
    }
    UIPanelBase::Show();
    ScrollToCurrent();
    engine::World& world = GetWorld();
    world.Get<GameServices>().Audio().ChangeMusic("bg_level");
    PlayerEventController::LogEvent(world, "level_open");
    UIManager* manager = UIManager::Instance();
    if (MainPanel* main = manager != nullptr ? manager->GetMainPanel() : nullptr) {
        main->HideGuide("Level");
        main->CheckLottoBtn();
    }
    RefreshEntries();
    const bool forced = manager != nullptr && manager->IsForceLevel;
    SetActive(Part("Mask"), forced);
    SetActive(Part("GuideLevel"), forced);
    // Show can run again while an earlier opening is still pending; without this the cards could
    // be opened twice.
    CancelInvoke(mOpenCards);
    if (!forced) {
        mOpenCards = Invoke(
            [] {
                // The manager is looked up when the delay ends, not captured when it starts.
                if (UIManager* current = UIManager::Instance()) {
                    current->Show(GamePanel::ArcadeCardPanel);
                }
            },
            kOpenCardsDelay);
    }
    const bool organic = GameData::Instance().IsOrganicUser;
    SetActive(Part("sun/name"), organic);
    SetActive(Part("sun/message"), !organic);
}

void LevelPanel::Hide() {
    CancelInvoke(mOpenCards);
    mOpenCards = 0;
    mScrolling.Kill();
    // ScrollToCurrent disabled the button for the length of the tween just killed, so it is
    // enabled here without relying on the completion callback.
    SetTopClickable(true);
    UIPanelBase::Hide();
}

void LevelPanel::RefreshAndScroll() {
    RefreshEntries();
    ScrollToCurrent();
}

// With level 3 current, entries 1 to 3 show neither lock nor "Going", entry 4 shows "Going", and
// entries from 5 on are locked and masked.
void LevelPanel::RefreshEntries() {
    if (mContent == nullptr) {
        return;
    }
    const int current = GameData::Instance().CurrentLevel.Value;
    const auto& entries = mContent->Children();
    for (int entry = 1; entry <= kLevels && entry < static_cast<int>(entries.size()); ++entry) {
        engine::GameObject& item = *entries[entry];
        const bool locked = current < entry - 1;
        SetActive(item.Find("Lock"), locked);
        SetActive(item.Find("Mask"), locked);
        SetActive(item.Find("Going"), entry == current + 1);
        if (engine::GameObject* reward = item.Find("Reward")) {
            if (auto* text = reward->GetComponent<engine::Text>()) {
                text->SetText("+" + std::to_string(GameData::Instance().GameConfig.LevelReward) + " SPINS");
            }
        }
    }
}

void LevelPanel::ScrollToCurrent() {
    if (mScroll == nullptr) {
        return;
    }
    const float target = TargetPosition(GameData::Instance().CurrentLevel.Value);
    const float distance = std::fabs(target - mScroll->VerticalNormalizedPosition());
    // The doubled distance is also the duration in seconds, so a quarter of the list takes 0.5 s.
    // Anything under 0.025 of the list is not worth a tween, but the button still has to be
    // brought up to date.
    if (2 * distance < kNearEnough) {
        UpdateTop();
        return;
    }
    // Leftover movement and an earlier tween would both fight the new one over the position, so
    // they are stopped before it is created.
    mScroll->StopMovement();
    mScrolling.Kill();
    SetTopClickable(false);
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    mScrolling =
        engine::ScrollTo(tweens, *mScroll, {mScroll->HorizontalNormalizedPosition(), target}, 2 * distance)
            .SetEase(engine::Ease::OutCubic)
            .OnComplete(WhileAlive([this] {
                SetTopClickable(true);
                UpdateTop();
            }));
}

void LevelPanel::UpdateTop() {
    if (mScroll == nullptr) {
        return;
    }
    const float current = static_cast<float>(GameData::Instance().CurrentLevel.Value) / kLevels;
    // At level 7 the list comes to rest at 0.67 while this compares with 0.58; the gap of 0.08 is
    // within the limit, so the button stays hidden there.
    SetActive(mTop, std::fabs(current - mScroll->VerticalNormalizedPosition()) > kTopShownBeyond);
}

void LevelPanel::SetTopClickable(bool clickable) {
    auto* button = mTop != nullptr ? mTop->GetComponent<engine::Button>() : nullptr;
    if (button != nullptr) {
        button->SetInteractable(clickable);
    }
}

// The two screens differ by overload: without text the cards are the current level's, with an
// index as text they are those of a finished level. A later level falls through both tests and
// does nothing.
void LevelPanel::ClickEntry(int entry) {
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) {
        return;
    }
    const int level = entry - 1;
    const int current = GameData::Instance().CurrentLevel.Value;
    if (level == current) {
        manager->Show(GamePanel::ArcadeCardPanel);
    } else if (level < current) {
        manager->Show(GamePanel::ArcadeCardPanel, std::to_string(level));
    }
}

void LevelPanel::TakeGuide() {
    // Cleared before the cards open, so the next Show takes the ordinary path with no mask and the
    // cards opening by themselves.
    if (UIManager* manager = UIManager::Instance()) {
        manager->IsForceLevel = false;
    }
    ClickEntry(1);
    SetActive(Part("Mask"), false);
    SetActive(Part("GuideLevel"), false);
}

}  // namespace lumbra
