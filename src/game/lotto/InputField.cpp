/*
 * Keeps the typed text and the placeholder apart and pushes one of them to the child label after
 * each change.
 */
#include "game/lotto/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace lumbra {
namespace {

constexpr engine::Color kInputFieldTyped{0.17f, 0.17f, 0.23f, 1};
constexpr engine::Color kInputFieldPlaceholder{0.55f, 0.56f, 0.62f, 1};

}  // namespace

void InputField::SetText(std::string_view text) {
    mText = std::string(text);
    Refresh();
}

void InputField::SetPlaceholder(std::string placeholder) {
    mPlaceholder = std::move(placeholder);
    Refresh();
}

void InputField::Refresh() {
    engine::GameObject* shown = GetGameObject().Find("Text");
    auto* text = shown != nullptr ? shown->GetComponent<engine::Text>() : nullptr;
    // Without the label nothing is drawn, but both strings are already stored, so a later refresh
    // can still show them.
    if (text == nullptr) {
        return;
    }
    text->SetText(mText.empty() ? mPlaceholder : mText);
    text->SetColor(mText.empty() ? kInputFieldPlaceholder : kInputFieldTyped);
}

}  // namespace lumbra
