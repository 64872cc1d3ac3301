#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class CanvasGroup;
class Graphic;

// A clickable control. A button that is not interactable (itself, or through a canvas group
// above it) still takes the pointer like any raycast target, as in a Unity-style engine: the
// click neither fires it nor reaches anything behind or above it. Its graphic is tinted to show
// the state.
class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  public:
    static constexpr Color kNormalTint{1, 1, 1, 1};
    static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
    static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    using Behaviour::Behaviour;

    UiEvent<> onClick;

    bool Interactable() const { return mInteractable; }
    void SetInteractable(bool interactable);
    // Interactable and not disabled by a canvas group.
    bool IsInteractable() const;
    bool IsPressed() const { return mPressed; }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerClick(PointerEventData& event) override;

    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }

  private:
    void ApplyTint();
    // Finds the graphic and the canvas groups above again if the tree changed since they were
    // found (World::StructureVersion); what the groups say is read each time they are asked.
    void RefreshLinks() const;

    bool mInteractable = true;
    bool mPressed = false;
    mutable bool mLinked = false;
    mutable std::uint64_t mLinkedVersion = 0;
    mutable Graphic* mGraphic = nullptr;
    mutable std::vector<const CanvasGroup*> mGroups;
};

}  // namespace engine
