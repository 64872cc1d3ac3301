#pragma once

namespace engine {

// The editing keys a backend hands to the world's text input (TextInput) besides typed text.
enum class EditKey { Backspace, Enter, Tab };

// What a backend does for text entry: while a field has the keyboard, the platform's text input
// (keyboard layouts, dead keys, input methods, an on-screen keyboard) is on; otherwise keys are
// only keys. The world's TextInput turns it on and off as fields take and lose the keyboard.
class TextInputHost {
  public:
    virtual ~TextInputHost() = default;
    virtual void SetTextInputActive(bool active) = 0;
};

}  // namespace engine
