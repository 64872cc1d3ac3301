/*
 * Lists recent winners page by page. LoadPage requests the page after lastIndex, the reply stores
 * the winners and moves lastIndex on, and ShowPage replaces the rows. OnDrag arms bottomTrigger
 * when the list reaches its bottom, and OnUpdate checks the length of the pull on release, which
 * leads back to LoadPage. isGetWinnerData stays set from the request until the rows are built, so
 * a pull in between starts no second request.
 */
#include "game/lotto/WinnerPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/lotto/AvatarIcon.h"
#include "game/lotto/LottoText.h"
#include "game/services/GameServices.h"
#include "game/ui/OptionalParts.h"

namespace lumbra {
namespace {

void WinnerPanelSetText(engine::GameObject& row, const char* path, const std::string& text) {
    if (auto* shown = ComponentAt<engine::Text>(row.Find(path))) {
        shown->SetText(text);
    }
}

}  // namespace

void WinnerPanel::OnAwake() {
    SetShowScaleEffect(Part("Board"));
    mLoading = Part("Board/Loading");
    juhua = Part("Board/Loading/juhua");
    content = Part("Board/ScrollView/Viewport/Content");
    scroll = ComponentAt<engine::ScrollRect>(Part("Board/ScrollView"));
    if (scroll != nullptr) {
        scroll->onValueChanged.AddListener([this](engine::Vec2 position) { OnDrag(position); });
    }
    mClose = Part("Board/Close");
}

void WinnerPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    if (mClose != nullptr) {
        SetEventListener(mClose, [this] { HidePanel(); });
    }
}

void WinnerPanel::Show() {
    UIPanelBase::Show();
    // Paging starts over at each opening; otherwise the panel would continue after the last winner
    // seen before.
    lastIndex = "0";
    bottomTrigger = false;
    bottomPointRecorder = -1;
    LoadPage();
}

void WinnerPanel::SetLoading(bool loading) {
    isLoading = loading;
    SetActive(mLoading, loading);
}

void WinnerPanel::LoadPage() {
    SetLoading(true);
    isGetWinnerData = true;
    GetWorld().Get<GameServices>().Prizes().GetLotteryWinners(
        lastIndex, WhileAlive([this](std::vector<LottoWin> winners) {
            winnerData = std::move(winners);
            // An empty page has no last element to read, and leaving lastIndex alone makes the
            // next pull ask from the same place again.
            if (!winnerData.empty()) {
                lastIndex = winnerData.back().Id;
            }
            ShowPage();
        }));
}

void WinnerPanel::ShowPage() {
    SetLoading(false);
    if (content != nullptr) {
        for (const auto& row : content->Children()) {
            GetWorld().Destroy(*row);
        }
        const engine::Template* row = nullptr;
        // A failed load leaves the template null, so no rows are made, yet the code below still
        // resets the scroll and clears isGetWinnerData, and a later pull can try again.
        try {
            row = &GetWorld().Get<engine::Resources>().LoadTemplate(rowTemplate);
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("WinnerPanel: no winner rows: ") + error.what());
        }
        for (std::size_t i = 0; row != nullptr && i < winnerData.size(); ++i) {
            const LottoWin& winner = winnerData[i];
            engine::GameObject& clone = GetWorld().Instantiate(*row, content);
            clone.SetName("Winner" + std::to_string(i));
            // Rows stack down from the top of the list, each its own height apart.
            const float height = clone.GetTransform().SizeDelta().y;
            // The half height puts the row's middle in its slot: with a height of 100, rows 0 and
            // 1 sit at -50 and -150.
            clone.GetTransform().SetLocalPosition({0, -height * (static_cast<float>(i) + 0.5f), 0});
            clone.GetTransform().SetLocalScale({1, 1, 1});
            const engine::Vec2 size = content->GetTransform().SizeDelta();
            // The content grows with each row, so after two rows of 100 it is 200 high.
            content->GetTransform().SetSizeDelta({size.x, height * static_cast<float>(i + 1)});
            if (auto* icon = ComponentAt<AvatarIcon>(clone.Find("Icon"))) {
                icon->DoGetIcon(winner.HeadImage);
            }
            WinnerPanelSetText(clone, "Name", WinnerName(winner.Name));
            WinnerPanelSetText(clone, "Value", "$" + PrizeDollars(winner.AssetValue));
        }
    }
    if (scroll != nullptr) {
        // Position 1 is the top, as the bottom lies near 0, so a new page opens at its first row.
        scroll->SetVerticalNormalizedPosition(1);
    }
    isGetWinnerData = false;
}

void WinnerPanel::OnDrag(engine::Vec2 position) {
    // Once armed, further scroll events leave the recorded start alone, so the pull is measured
    // from where the bottom was first reached.
    if (position.y <= bottomPosition && !bottomTrigger) {
        bottomPointRecorder = GetWorld().Get<engine::PointerInput>().Position().y;
        bottomTrigger = true;
    }
}

void WinnerPanel::OnUpdate() {
    if (isLoading && juhua != nullptr) {
        juhua->GetTransform().SetLocalEulerAngles(juhua->GetTransform().LocalEulerAngles() +
                                                  engine::Vec3{0, 0, -1});
    }
    const engine::PointerInput& pointer = GetWorld().Get<engine::PointerInput>();
    const bool pressed = pointer.IsPressed();
    if (pressed && !mWasPressed) {
        bottomPointRecorder = pointer.PressPosition().y;
        // A list already at its bottom does not move again, so a pull there starts at the press.
        if (scroll != nullptr && scroll->VerticalNormalizedPosition() <= bottomPosition) {
            bottomTrigger = true;
        }
    }
    // Acts only on the update in which the pointer is released. The trigger is cleared even when
    // the pull was too short, so the next pull must arm it again.
    if (!pressed && mWasPressed && bottomTrigger) {
        bottomTrigger = false;
        // A pull recorded from y 100 loads at a release at 350 but not at 349.
        if (pointer.Position().y - bottomPointRecorder >= pullToLoad && !isGetWinnerData) {
            LoadPage();
        }
    }
    // Stored last, because the press and release tests above need the state of the previous
    // update.
    mWasPressed = pressed;
}

}  // namespace lumbra
