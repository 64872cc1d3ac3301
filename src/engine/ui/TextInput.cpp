/*
 * Queues typed text and keys, which PreUpdate hands in order to the one focused field. Focus and
 * EndEdit move the focus, and each change of it also switches the host's text input on or off, so
 * the two stay in step.
 */
#include "engine/ui/TextInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerInput.h"

namespace engine {

TextInput::TextInput(World& world) : mWorld(world) {}

TextInput::~TextInput() {
    SetHostActive(false);
}

void TextInput::SetHost(TextInputHost* host) {
    if (host == mHost) {
        return;
    }
    // The old host is switched off before it is let go; the new one is given the current state, so
    // an edit in progress carries on.
    SetHostActive(false);
    mHost = host;
    SetHostActive(mFocused != nullptr);
}

void TextInput::SetHostActive(bool active) {
    if (mHost != nullptr) {
        mHost->SetTextInputActive(active);
    }
}

void TextInput::TypeText(std::string_view utf8) {
    if (!utf8.empty()) {
        mQueue.push_back({false, EditKey::Enter, std::string(utf8)});
    }
}

void TextInput::PressKey(EditKey key) {
    mQueue.push_back({true, key, {}});
}

void TextInput::DeliverQueued() {
    // A tap that gives a field the keyboard comes before what is typed after it.
    mWorld.Get<PointerInput>().DeliverQueued();
    // Input queued while a field reacts now lands in mQueue and waits for the next delivery,
    // instead of growing the list being walked.
    mDelivering.swap(mQueue);
    for (const Queued& queued : mDelivering) {
        // Checked per entry, as focus can end midway: after "ab", Enter, "c", the "c" is dropped
        // unless a field has taken focus again.
        if (mFocused == nullptr) {
            continue;
        }
        if (!queued.isKey) {
            mFocused->Type(queued.text);
        } else if (queued.key == EditKey::Backspace) {
            mFocused->Backspace();
        } else {
            EndEdit();
        }
    }
    mDelivering.clear();
}

void TextInput::PreUpdate() {
    if (!mQueue.empty()) {
        DeliverQueued();
    }
}

void TextInput::Focus(InputField& field) {
    if (mFocused == &field) {
        return;
    }
    EndEdit();
    mFocused = &field;
    SetHostActive(true);
    field.FocusGained();
}

void TextInput::EndEdit() {
    InputField* field = mFocused;
    if (field == nullptr) {
        return;
    }
    // Cleared before FocusLost, so a call back into EndEdit from there returns at once.
    mFocused = nullptr;
    SetHostActive(false);
    field->FocusLost();
}

void TextInput::PointerPressed(const GameObject* hit) {
    if (mFocused == nullptr) {
        return;
    }
    const GameObject* own = &mFocused->GetGameObject();
    // A press on the field's object or anything below it keeps the edit; a null hit ends it.
    for (const GameObject* node = hit; node != nullptr; node = node->Parent()) {
        if (node == own) {
            return;
        }
    }
    EndEdit();
}

void TextInput::OnObjectDestroyed(GameObject& object) {
    if (mFocused != nullptr && &mFocused->GetGameObject() == &object) {
        // FocusLost is not called, since the field is going away with its object.
        mFocused = nullptr;
        SetHostActive(false);
    }
}

void TextInput::OnComponentDestroyed(Component& component) {
    if (mFocused != nullptr && static_cast<Component*>(mFocused) == &component) {
        mFocused = nullptr;
        SetHostActive(false);
    }
}

}  // namespace engine
