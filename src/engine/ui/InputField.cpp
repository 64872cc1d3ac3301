/*
 * Keeps an edited text and rebuilds what its "Text" child shows when the text, placeholder or
 * focus changes. Setters used by the program refresh the display silently, while typing, Backspace
 * and the end of an edit also invoke events. A click only asks TextInput for the keyboard; the
 * focused state itself changes in FocusGained and FocusLost.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Utf8Edit.h"

namespace engine {

void InputField::SetText(std::string_view text) {
    mText = TypeableText(text, mCharacterLimit);
    Refresh();
}

void InputField::SetPlaceholder(std::string placeholder) {
    mPlaceholder = std::move(placeholder);
    Refresh();
}

void InputField::SetCharacterLimit(std::size_t limit) {
    mCharacterLimit = limit;
    if (limit != 0 && CodePointCount(mText) > limit) {
        mText = TypeableText(mText, limit);
        Refresh();
    }
}

void InputField::Type(std::string_view utf8) {
    if (AppendTyped(mText, utf8, mCharacterLimit)) {
        // The display is refreshed before the listeners run, so they find it already matching the
        // new text.
        Refresh();
        onValueChanged.Invoke(mText);
    }
}

void InputField::Backspace() {
    if (RemoveLastCodePoint(mText)) {
        Refresh();
        onValueChanged.Invoke(mText);
    }
}

void InputField::FocusGained() {
    mFocused = true;
    Refresh();
}

void InputField::FocusLost() {
    mFocused = false;
    Refresh();
    onEndEdit.Invoke(mText);
}

void InputField::OnPointerClick(PointerEventData& /*event*/) {
    GetWorld().Get<TextInput>().Focus(*this);
}

void InputField::OnDisable() {
    // A field that hides (its screen closed) lets the keyboard go, ending its edit.
    if (mFocused) {
        GetWorld().Get<TextInput>().EndEdit();
    }
}

void InputField::Refresh() {
    GameObject* shown = GetGameObject().Find("Text");
    auto* text = shown != nullptr ? shown->GetComponent<Text>() : nullptr;
    // Without such a child the field still edits and notifies; it just shows nothing.
    if (text == nullptr) {
        return;
    }
    // An empty field being edited shows the caret alone, not the placeholder.
    const bool placeholder = mText.empty() && !mFocused;
    mShown.assign(placeholder ? mPlaceholder : mText);
    if (mFocused) {
        mShown.append(kCaret);
    }
    text->SetText(mShown);
    text->SetColor(placeholder ? kPlaceholderColor : kTypedColor);
}

}  // namespace engine
