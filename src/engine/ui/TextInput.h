#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WorldSubsystem.h"
#include "engine/window/TextEntry.h"

namespace engine {

class GameObject;
class InputField;
class World;

// The world's keyboard: which input field has it, and what is typed into that field. A backend
// reports typed text (UTF-8) and editing keys from any point of its frame; they are delivered on
// the main thread at the start of the next frame, after the pointer's events of the same frame,
// so a tap on a field and the keys typed after it arrive in that order. Without a focused field
// what is typed goes nowhere. The backend's own text input (TextInputHost) is on exactly while a
// field has the keyboard.
class TextInput : public WorldSubsystem {
  public:
    explicit TextInput(World& world);
    ~TextInput() override;

    // The backend's side; none headless. The host must outlive the world or detach itself.
    void SetHost(TextInputHost* host);

    void TypeText(std::string_view utf8);
    void PressKey(EditKey key);
    void DeliverQueued();

    InputField* Focused() const { return mFocused; }
    // Gives `field` the keyboard; the field that had it ends its edit first.
    void Focus(InputField& field);
    // The focused field (if any) ends its edit and lets the keyboard go.
    void EndEdit();
    // A press landed on `hit` (nullptr: on nothing): a press outside the focused field ends its edit.
    void PointerPressed(const GameObject* hit);

    void PreUpdate() override;
    void OnObjectDestroyed(GameObject& object) override;
    void OnComponentDestroyed(Component& component) override;

  private:
    struct Queued {
        bool isKey = false;
        EditKey key = EditKey::Enter;
        std::string text;
    };
    void SetHostActive(bool active);

    World& mWorld;
    TextInputHost* mHost = nullptr;
    InputField* mFocused = nullptr;
    std::vector<Queued> mQueue;
    std::vector<Queued> mDelivering;
};

}  // namespace engine
