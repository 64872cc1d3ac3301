#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "framework/core/callback/LuGameAction.h"

namespace engine {
class ScrollRect;
}

namespace Vrel {

// A horizontal list of `child` pages of `pageWidth` over the ScrollRect on its object: a drag
// ends on the nearest page in its direction, and the list glides there.
class UPageFixList : public engine::Behaviour,
                     public engine::IBeginDragHandler,
                     public engine::IEndDragHandler {
  public:
    static constexpr float kDirectionBias = 0.3f;

    using Behaviour::Behaviour;

    void Start() override;
    void Update() override;
    void OnBeginDrag(engine::PointerEventData& pEvent) override;
    void OnEndDrag(engine::PointerEventData& pEvent) override;

    void PageTo(int pIndex);
    int page() const { return mPage; }
    // The normalised scroll position of each page.
    const std::vector<float>& positions() const { return mPositions; }
    bool isGliding() const { return !mStopped; }

    int child = 0;
    float pageWidth = 0;
    float smooting = 4;
    float sensitivity = 0;
    LuGameAction<int> OnPageChanged;

  private:
    void SetPage(int pIndex);

    engine::ScrollRect* mScroll = nullptr;
    std::vector<float> mPositions;
    int mPage = -1;
    float mDragStart = 0;
    float mAim = 0;
    float mClock = 0;
    bool mDragging = false;
    bool mStopped = true;
};

}  // namespace Vrel
