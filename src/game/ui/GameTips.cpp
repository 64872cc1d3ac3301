/*
 * Shows a short text on a toast and hides it again after showTime seconds. AnnexGame::Create
 * clones the canvas and keeps a pointer to its toast; DoGameTip passes texts on to it, so Create
 * has to run first. Until then, or after Forget, a text is only logged.
 */
#include "game/ui/GameTips.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"

namespace lumbra {

void GameTips::Show(const std::string& text) {
    if (engine::GameObject* value = GetGameObject().Find("Value")) {
        if (auto* label = value->GetComponent<engine::Text>()) {
            label->SetText(text);
        }
    }
    GetGameObject().SetActive(true);
    // Cancels the hide of an earlier toast: a text shown 1.5 s after another still gets its full 2
    // s.
    CancelInvoke();
    Invoke([this] { GetGameObject().SetActive(false); }, showTime);
}

AnnexGame& AnnexGame::Instance() {
    return engine::ProcessContext::Current().Get<AnnexGame>();
}

void AnnexGame::Create(engine::World& world) {
    engine::GameObject& canvas =
        world.Instantiate(world.Get<engine::Resources>().LoadTemplate("Objects/MyCanvas"));
    engine::GameObject* tip = canvas.Find("GameTip");
    GameTip = tip != nullptr ? tip->GetComponent<GameTips>() : nullptr;
    // Covers both a missing child and a child without the component, so tip is not null below.
    if (GameTip == nullptr) {
        engine::Log::Error("The toast canvas \"Objects/MyCanvas\" has no \"GameTip\" with a toast on it");
        return;
    }
    tip->SetActive(false);
}

void AnnexGame::DoGameTip(const std::string& text) {
    if (GameTip == nullptr) {
        engine::Log::Warning("Toast asked for before the toast canvas exists: " + text);
        return;
    }
    GameTip->Show(text);
}

}  // namespace lumbra
