#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"
#include "framework/core/callback/LuGameAction.h"

namespace engine {
class ScrollRect;
}

namespace Vrel {

// A horizontal list of `count` pages of `width` between a leading and a trailing margin, over the
// ScrollRect on its object; pages are numbered from 1 as the content scrolls. Page changes are
// worked out in whole pixels from the content's position.
class UPageList : public engine::Behaviour, public engine::IBeginDragHandler {
  public:
    // How far into the next page a scroll must go before the page turns.
    static constexpr int kBackTurn = 100;
    static constexpr int kForwardTurn = 200;

    using Behaviour::Behaviour;

    // A width that is not positive is refused, logged: the list then does nothing.
    void Init(int pCount, int pWidth, int pPrefix, int pAfterFix);
    void PageTo(int pIndex);
    int page() const { return mPage; }

    void Awake() override;
    void OnDestroy() override;
    void OnBeginDrag(engine::PointerEventData& pEvent) override;

    LuGameAction<int> pageChanged;

  private:
    void OnScroll();
    int ContentX() const;

    engine::ScrollRect* mScroll = nullptr;
    engine::ListenerId mListener = 0;
    int mCount = 0;
    int mWidth = 0;
    int mPrefix = 0;
    int mAfterFix = 0;
    int mPage = 0;
    int mDragStartX = 0;
};

}  // namespace Vrel
