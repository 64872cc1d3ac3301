/*
 * Snaps a horizontal scroll list to whole pages. Start works out each page's normalized scroll
 * position, OnEndDrag picks the page to settle on, and Update glides there over the next frames.
 * PageTo jumps without a glide. Both routes report a change of page through SetPage.
 */
#include "framework/ui/control/UPageFixList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/ScrollRect.h"

namespace Vrel {

void UPageFixList::Start() {
    mScroll = GetGameObject().GetComponent<engine::ScrollRect>();
    mPositions.clear();
    if (!mScroll) {
        return;
    }
    // The list glides on its own; the scroll rect's coasting would pull against it.
    mScroll->inertia = false;
    const float contentWidth = static_cast<float>(std::max(child, 0)) * pageWidth;
    if (engine::GameObject* content = mScroll->Content()) {
        content->GetTransform().SetSizeDelta({contentWidth, GetGameObject().GetTransform().Size().y});
    }
    // With one page (or none wide) there is nothing to scroll: every page sits at 0.
    const float range = contentWidth - pageWidth;
    // Five pages 100 wide give a content of 500 and a range of 400, so the pages sit at 0, 0.25,
    // 0.5, 0.75 and 1. This takes the visible area to be one page wide.
    for (int i = 0; i < child; ++i) {
        mPositions.push_back(range > 0 ? static_cast<float>(i) * pageWidth / range : 0.0f);
    }
}

void UPageFixList::PageTo(int pIndex) {
    if (!mScroll || pIndex < 0 || pIndex >= static_cast<int>(mPositions.size())) {
        return;
    }
    mScroll->SetHorizontalNormalizedPosition(mPositions[pIndex]);
    mAim = mPositions[pIndex];
    mStopped = true;
    SetPage(pIndex);
}

void UPageFixList::SetPage(int pIndex) {
    if (pIndex == mPage) {
        return;
    }
    mPage = pIndex;
    OnPageChanged(pIndex);
}

void UPageFixList::OnBeginDrag(engine::PointerEventData& /*pEvent*/) {
    if (!mScroll) {
        return;
    }
    mDragging = true;
    mDragStart = mScroll->HorizontalNormalizedPosition();
}

void UPageFixList::OnEndDrag(engine::PointerEventData& /*pEvent*/) {
    mDragging = false;
    if (!mScroll || mPositions.empty()) {
        return;
    }
    const float current = mScroll->HorizontalNormalizedPosition();
    const float moved = current - mDragStart;
    // The drag is carried on in its own direction: from 0.25 to 0.35 with sensitivity 1, the
    // target is 0.45, nearest to the page at 0.5.
    const float target = std::clamp(current + moved * sensitivity, 0.0f, 1.0f);
    int candidate = 0;
    float best = std::fabs(mPositions[0] - target) + (moved > 0 ? kDirectionBias : -kDirectionBias);
    for (std::size_t i = 1; i < mPositions.size(); ++i) {
        const float distance = std::fabs(mPositions[i] - target);
        if (distance < best) {
            best = distance;
            candidate = static_cast<int>(i);
        }
    }
    // The page change is reported now, before the glide begins.
    SetPage(candidate);
    mAim = mPositions[candidate];
    mClock = 0;
    mStopped = false;
}

void UPageFixList::Update() {
    if (mDragging || mStopped || !mScroll) {
        return;
    }
    mClock += static_cast<float>(GetWorld().GetClock().DeltaTime());
    const float share = std::min(mClock * smooting, 1.0f);
    const float position = mScroll->HorizontalNormalizedPosition();
    // The share of the remaining gap grows with time and is capped at 1, so the last step lands on
    // mAim.
    mScroll->SetHorizontalNormalizedPosition(position + (mAim - position) * share);
    if (mClock * smooting >= 1) {
        mStopped = true;
    }
}

}  // namespace Vrel
