/*
 * Keeps the windows of one layer in order by turning each window's index into a draw order and a
 * depth, then carrying both over to its view. Registering or raising a window gives it a new index
 * and marks it dirty; ApplyOrder does the work on the view once there is one. Indices climb as
 * windows come and go, and Relayout brings them back down.
 */
#include "framework/ui/window/WindowOrderHelper.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/util/TransUtil.h"
#include "framework/ui/window/UControllerBase.h"

namespace Vrel {
namespace {

// The engine has no per-canvas draw order: siblings draw in order. So the window views under a
// layer node are kept sorted by their draw order; equal orders keep their sibling order.
void SortLayerNode(engine::GameObject& pLayerNode, const std::vector<UControllerBase*>& pWindows) {
    // Windows without a view, or whose view hangs elsewhere, take no part in the sort.
    std::vector<std::pair<int, engine::GameObject*>> views;
    for (UControllerBase* window : pWindows) {
        if (window->gameObject && window->gameObject->Parent() == &pLayerNode) {
            views.emplace_back(window->order, window->gameObject);
        }
    }
    std::stable_sort(views.begin(), views.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        return a.second->SiblingIndex() < b.second->SiblingIndex();
    });
    // Moving each view to the end in ascending order leaves them sorted: orders 320, 300, 310 are
    // moved as 300, 310, 320. Other children of the node end up before them.
    for (auto& [order, view] : views) {
        view->SetAsLastSibling();
    }
}

}  // namespace

void WindowOrderHelper::Register(UControllerBase& pController) {
    if (std::find(mList.begin(), mList.end(), &pController) != mList.end()) {
        MoveToTop(pController);
        return;
    }
    if (static_cast<int>(mList.size()) >= kMaxUICount) {
        TLogger::ToEx("Your UI Count Is Limit To " + std::to_string(kMaxUICount));
    }
    // Counting on from the last entry, not from the list size, avoids reusing its index after
    // removals.
    pController.orderIndex = mList.empty() ? 0 : mList.back()->orderIndex + 1;
    mList.push_back(&pController);
    GenerateOrder(pController);
    Relayout();
}

void WindowOrderHelper::MoveToTop(UControllerBase& pController) {
    if (mList.empty() || mList.back() == &pController) {
        return;
    }
    pController.orderIndex = mList.back()->orderIndex + 1;
    GenerateOrder(pController);
    if (!Relayout()) {
        ApplyOrder(pController);
    }
}

// The remaining windows keep their indices, so gaps can appear.
void WindowOrderHelper::Remove(UControllerBase& pController) {
    std::erase(mList, &pController);
}

// Only numbers change here, not the view. Index 2 in the Middle layer gives order 300 + 10 * 2 =
// 320 and z -600.
void WindowOrderHelper::GenerateOrder(UControllerBase& pController) const {
    pController.isLayerDirty = true;
    pController.zIndex = -kZGap * pController.orderIndex;
    pController.order = LayerInfo(mLayer).baseOrder + kOrderGap * pController.orderIndex;
}

// The list must not be empty, which both callers ensure. Three windows whose last index has
// reached 9 become 0, 1 and 2; a full list of ten is left alone, as renumbering would end at 9
// again.
bool WindowOrderHelper::Relayout() {
    if (mList.size() > static_cast<std::size_t>(kMaxUICount - 1) ||
        mList.back()->orderIndex < kMaxUICount - 1) {
        return false;
    }
    for (std::size_t i = 0; i < mList.size(); ++i) {
        UControllerBase& window = *mList[i];
        window.orderIndex = static_cast<int>(i);
        GenerateOrder(window);
        if (window.isInit) {
            ApplyOrder(window);
        }
    }
    return true;
}

void WindowOrderHelper::ApplyOrder(UControllerBase& pController) const {
    // Without a view the dirty flag stays set, so a later call can still apply the order.
    if (!pController.isLayerDirty || !pController.gameObject) {
        return;
    }
    pController.isLayerDirty = false;
    TransUtil::SetLocalPositionZ(*pController.gameObject, static_cast<float>(pController.zIndex));
    if (engine::GameObject* layerNode = pController.gameObject->Parent()) {
        SortLayerNode(*layerNode, mList);
    }
    pController.OnOrderChange();
}

}  // namespace Vrel
