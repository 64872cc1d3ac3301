/*
 * Drives the loading bar and hands over to the game when it ends. Two routines start together in
 * OnStart: Run advances CurrentStep and draws the bar, while RotateTips changes the hint until Run
 * sets mFinished. OnUpdate watches the same CurrentStep and shows the session's state while the
 * bar is held back. GetLoadingStep decides each advance, and Run may cut it down further while
 * pictures are being decoded.
 */
#include "game/ui/LoadingPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/PictureLoading.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/data/GameData.h"
#include "game/services/GameServices.h"
#include "game/ui/UIManager.h"

namespace lumbra {

void LoadingPanel::OnAwake() {
    if (engine::GameObject* board = Part("Board")) {
        const engine::Vec2 canvas = GetWorld().CanvasSize();
        // Stretches the board from its 720 x 1280 layout to the canvas, each axis on its own: 1080
        // x 1920 gives 1.5 and 1.5, 720 x 1600 gives 1 and 1.25.
        board->GetTransform().SetLocalScale({canvas.x / 720.0f, canvas.y / 1280.0f, 1});
    }
    if (engine::GameObject* bar = Part("Progress/Bar")) {
        LoadingBar = bar->GetComponent<engine::Image>();
    }
    if (engine::GameObject* percent = Part("Percent")) {
        PercentText = percent->GetComponent<engine::Text>();
    }
    if (engine::GameObject* tip = Part("Tip")) {
        TipText = tip->GetComponent<engine::Text>();
    }
    if (engine::GameObject* status = Part("Status")) {
        StatusText = status->GetComponent<engine::Text>();
        status->SetActive(false);
    }
}

void LoadingPanel::OnUpdate() {
    // The same test as the one that zeroes the step in GetLoadingStep; change both together, or
    // the line appears while the bar still moves.
    const bool held = !GameData::Instance().IsGameDataInitSuccess && CurrentStep >= 0.9f * TotalStep;
    ShowWait(held ? GetWorld().Get<GameServices>().Session().Waiting() : SessionWait{});
}

void LoadingPanel::ShowWait(const SessionWait& wait) {
    // The text changes at most once a second; building it only then keeps the frame free of
    // allocations.
    if (StatusText == nullptr || wait == mShownWait) {
        return;
    }
    mShownWait = wait;
    const std::string text = WaitText(wait);
    StatusText->SetText(text);
    StatusText->GetGameObject().SetActive(!text.empty());
}

std::string LoadingPanel::WaitText(const SessionWait& wait) {
    const std::string connecting = "Connecting to the service\u2026";
    switch (wait.What) {
        case SessionWait::Kind::Connecting:
            return wait.Seconds < 1 ? connecting
                                    : connecting + " no answer for " + std::to_string(wait.Seconds) + " s";
        case SessionWait::Kind::Retrying:
            return connecting + " retrying in " + std::to_string(wait.Seconds) + " s";
        case SessionWait::Kind::Failed:
            return "The service session did not start. Check the connection and start the game again.";
        case SessionWait::Kind::Nothing:
            break;
    }
    return {};
}

void LoadingPanel::OnStart() {
    UIPanelBase::OnStart();
    ShowPercent();
    StartRoutine(Run());
    StartRoutine(RotateTips());
}

void LoadingPanel::ShowPercent() {
    // The cast drops the fraction, so 9999 of 10000 still reads 99 %. mShownPercent starts at -1,
    // which lets the first 0 % through.
    const int percent = static_cast<int>(100.0f * static_cast<float>(CurrentStep) / TotalStep);
    if (PercentText == nullptr || percent == mShownPercent) {
        return;
    }
    mShownPercent = percent;
    PercentText->SetText(std::to_string(percent) + " %");
}

engine::Routine LoadingPanel::RotateTips() {
    // The index wraps from 3 back to 0 with four tips. mFinished is looked at only between waits,
    // so the routine can outlive the bar by up to kTipSeconds.
    for (std::size_t next = 0; TipText != nullptr && !mFinished; next = (next + 1) % kTips.size()) {
        TipText->SetText(kTips[next]);
        co_await engine::WaitForSeconds{kTipSeconds};
    }
}

std::int32_t LoadingPanel::GetLoadingStep() {
    RandomSource& random = GetWorld().Get<GameServices>().Cosmetics();
    std::int32_t step = 0;
    if (CurrentStep < 0.3f * TotalStep) {
        step = random.Range(3, 14);
    } else if (CurrentStep < 0.7f * TotalStep) {
        step = random.Range(10, 49);
    } else {
        step = random.Range(4, 19);
    }
    // Cuts the last step to what is left: at 9995 a step of 10 becomes 5.
    if (CurrentStep + step >= TotalStep) {
        step = static_cast<std::int32_t>(TotalStep) - CurrentStep;
    }
    // Comes last so that it overrides the step chosen above. The bar stops at the first value at
    // or past 9000, for example 9005 when a step of 10 was taken at 8995.
    if (!GameData::Instance().IsGameDataInitSuccess && CurrentStep >= 0.9f * TotalStep) {
        step = 0;
    }
    return step;
}

engine::Routine LoadingPanel::Run() {
    while (CurrentStep < TotalStep) {
        const std::int32_t before = CurrentStep;
        // The speed multiplies the step after it was cut, so at 9995 a speed of 2 gives 10005. The
        // loop therefore tests for less than TotalStep, not for equality.
        CurrentStep += GetLoadingStep() * GameData::Instance().LoadingSpeed;
        // The bar stands for the pictures too: while the drawing backend decodes them it does not
        // pass their share of its first 90 % (nor go back), so the screen under the board is whole
        // once the bar ends.
        const engine::PictureLoading& pictures = GetWorld().Get<engine::PictureLoading>();
        if (pictures.Busy()) {
            // With half of the pictures decoded the limit is 4500: a move from 4490 to 4510 stops
            // at 4500, and a bar already at 5000 stays there.
            const auto limit = static_cast<std::int32_t>(0.9f * TotalStep * pictures.Fraction());
            CurrentStep = std::max(before, std::min(CurrentStep, limit));
        }
        if (LoadingBar != nullptr) {
            LoadingBar->SetFillAmount(static_cast<float>(CurrentStep) / TotalStep);
        }
        ShowPercent();
        co_await engine::WaitForSeconds{0.01};
    }
    co_await engine::WaitForSeconds{1.0};
    if (UIManager* manager = UIManager::Instance()) {
        manager->HideUIPanel(GamePanel::LoadingPanel);
    } else {
        Hide();
    }
    // Set before StartGame, so whatever that call runs already sees Finished() as true. Nothing is
    // awaited after the panel is hidden, so the hide and the start happen in one go.
    mFinished = true;
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame();
    }
}

}  // namespace lumbra
