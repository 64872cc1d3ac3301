/*
 * Sets the letter spacing of the text beside it when the component wakes or is enabled, so a later
 * change to `_textSpacing` shows only after the next enable.
 */
#include "game/ui/TextSpacing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace lumbra {

void TextSpacing::Apply() {
    if (auto* text = GetGameObject().GetComponent<engine::Text>()) {
        text->SetLetterSpacing(_textSpacing);
    } else {
        engine::Log::Warning("TextSpacing on \"" + GetGameObject().Name() + "\": the object has no text");
    }
}

// Puts the spacing back to 0.
void TextSpacing::OnDisable() {
    if (auto* text = GetGameObject().GetComponent<engine::Text>()) {
        text->SetLetterSpacing(0);
    }
}

}  // namespace lumbra
