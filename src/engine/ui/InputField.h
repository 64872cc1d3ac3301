#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A one-line text entry. A click gives it the keyboard (TextInput): typed text goes on at the end,
// where the caret stands, Backspace takes off the last character (one whole code point, however
// many bytes), and Enter, Tab or a press anywhere else ends the edit. The text, or the placeholder
// in grey while the text is empty and the field not being edited, shows on its "Text" child; while
// edited a caret follows the text. The character limit counts code points (0: none).
class InputField : public Behaviour, public IPointerClickHandler {
  public:
    static constexpr Color kTypedColor{0.17f, 0.17f, 0.23f, 1};
    static constexpr Color kPlaceholderColor{0.55f, 0.56f, 0.62f, 1};
    static constexpr std::string_view kCaret = "|";

    using Behaviour::Behaviour;

    // After every edit by typing or Backspace, with the new text.
    UiEvent<const std::string&> onValueChanged;
    // When an edit ends, with the text as it then stands.
    UiEvent<const std::string&> onEndEdit;

    const std::string& GetText() const { return mText; }
    // Sets the text from the program (no callback): kept to its typeable characters and the limit.
    void SetText(std::string_view text);
    const std::string& Placeholder() const { return mPlaceholder; }
    void SetPlaceholder(std::string placeholder);
    std::size_t CharacterLimit() const { return mCharacterLimit; }
    // A text already longer is cut to the new limit.
    void SetCharacterLimit(std::size_t limit);
    bool IsFocused() const { return mFocused; }

    // The keyboard's side (TextInput calls these on the focused field).
    void Type(std::string_view utf8);
    void Backspace();
    void FocusGained();
    void FocusLost();

    void OnPointerClick(PointerEventData& event) override;
    void Awake() override { Refresh(); }
    void OnDisable() override;

  private:
    void Refresh();

    std::string mText;
    std::string mPlaceholder;
    std::string mShown;
    std::size_t mCharacterLimit = 0;
    bool mFocused = false;
};

}  // namespace engine
