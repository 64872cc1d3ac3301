/*
 * Finds the current page from how far the content of a scroll rect has moved, and reports each
 * turn through pageChanged. Awake finds the scroll rect and hooks OnScroll to it, so Init can size
 * the content only after Awake has run. OnBeginDrag records where a drag starts, and OnScroll
 * compares every later position with that mark to choose the backward or the forward rule. PageTo
 * moves the content itself, at once and without a glide.
 */
#include "framework/ui/control/UPageList.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "framework/core/log/TLogger.h"

namespace Vrel {

void UPageList::Awake() {
    mScroll = GetGameObject().GetComponent<engine::ScrollRect>();
    if (mScroll) {
        mListener = mScroll->onValueChanged.AddListener([this](engine::Vec2) { OnScroll(); });
    }
}

void UPageList::OnDestroy() {
    // The component is looked up again and compared before use, since the scroll rect may have
    // been removed from the object ahead of this one.
    if (mScroll && !GetGameObject().IsDestroying() &&
        GetGameObject().GetComponent<engine::ScrollRect>() == mScroll) {
        mScroll->onValueChanged.RemoveListener(mListener);
    }
    mScroll = nullptr;
}

void UPageList::Init(int pCount, int pWidth, int pPrefix, int pAfterFix) {
    if (pWidth <= 0 || pCount < 0) {
        TLogger::Error("UPageList on " + GetGameObject().Name() + ": a page width of " +
                       std::to_string(pWidth) + " and a count of " + std::to_string(pCount) +
                       " cannot be paged");
        mCount = 0;
        mWidth = 0;
        return;
    }
    mCount = pCount;
    mWidth = pWidth;
    mPrefix = pPrefix;
    mAfterFix = pAfterFix;
    mPage = 0;
    if (mScroll && mScroll->Content()) {
        engine::Transform& content = mScroll->Content()->GetTransform();
        // Prefix 20, three pages of 500 and an after-fix of 20 make the content 1540 wide.
        content.SetSizeDelta(
            content.SizeDelta().WithX(static_cast<float>(mPrefix + mCount * mWidth + mAfterFix)));
    }
}

// Raises pageChanged even when pIndex is already the current page, unlike OnScroll.
void UPageList::PageTo(int pIndex) {
    if (mWidth <= 0 || pIndex < 0 || pIndex > mCount) {
        return;
    }
    mPage = pIndex;
    if (mScroll && mScroll->Content()) {
        engine::Transform& content = mScroll->Content()->GetTransform();
        // Page 1 sits at x 0 and later pages move the content left: with a width of 500, page 3
        // puts it at -1000.
        content.SetLocalPosition(content.LocalPosition().WithX(static_cast<float>(mWidth * (1 - pIndex))));
    }
    pageChanged(mPage);
}

// The sign is dropped and the fraction cut off, so a content at -600.7 reads as 600.
int UPageList::ContentX() const {
    if (!mScroll || !mScroll->Content()) {
        return 0;
    }
    return static_cast<int>(std::fabs(mScroll->Content()->GetTransform().LocalPosition().x));
}

void UPageList::OnBeginDrag(engine::PointerEventData& /*pEvent*/) {
    mDragStartX = ContentX();
}

void UPageList::OnScroll() {
    if (mWidth <= 0) {
        return;
    }
    const int a = ContentX();
    int next = mPage;
    // The direction is measured from the start of the last drag, not from the previous scroll
    // event, so a small move back within a forward drag still uses the forward rule.
    if (a < mDragStartX) {
        const int c = (a - mAfterFix) % mWidth;
        // In C++ the remainder takes the sign of the dividend, so a negative c means that a is
        // less than mAfterFix.
        if (c < 0) {
            next = 1;
        } else {
            const int candidate = (a - mAfterFix) / mWidth + 1;
            // The neighbouring page is taken only once less than kBackTurn of it is left to
            // scroll. With a width of 500, no after-fix and page 3 at 1000, position 600 gives
            // candidate 2 and c 100 and stays on 3, while 599 turns to 2. A candidate two or more
            // pages away is taken at once.
            next = std::abs(candidate - mPage) < 2 && c >= kBackTurn ? mPage : candidate;
        }
    } else {
        const int shifted = a - mPrefix;
        if (shifted < 0) {
            next = 1;
        } else {
            const int q = shifted / mWidth;
            // With a width of 500, no prefix and page 1, position 200 stays and 201 turns to page
            // 2. The first test catches a jump that has left the current page more than one page
            // from q + 1.
            if (std::abs(mPage - q - 1) > 1 || shifted % mWidth > kForwardTurn) {
                next = q + 2;
            }
        }
    }
    // Scrolling beyond the last page leaves the page as it was, and repeated events within one
    // page stay silent.
    if (next > mCount || next == mPage) {
        return;
    }
    mPage = next;
    pageChanged(mPage);
}

}  // namespace Vrel
