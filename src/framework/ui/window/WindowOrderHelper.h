#pragma once

#include <memory>
#include <vector>

#include "framework/ui/window/UITypes.h"

namespace Vrel {

class UControllerBase;

// The shown windows of one layer in the order they were registered, and the draw order and
// depth each one gets: a window with a higher `orderIndex` is drawn over those below it.
class WindowOrderHelper {
  public:
    static constexpr int kMaxUICount = 10;
    static constexpr int kZGap = 300;
    static constexpr int kOrderGap = 10;

    explicit WindowOrderHelper(UViewLayer pLayer) : mLayer(pLayer) {}

    // Throws the framework's exception when the layer is full; the window is then not added.
    void Register(UControllerBase& pController);
    void MoveToTop(UControllerBase& pController);
    void Remove(UControllerBase& pController);
    void Clear() { mList.clear(); }
    const std::vector<UControllerBase*>& list() const { return mList; }

    // Gives the view the controller's draw order and depth if they are out of date.
    void ApplyOrder(UControllerBase& pController) const;

  private:
    void GenerateOrder(UControllerBase& pController) const;
    // Renumbers the list from 0 once the indices have grown to the top of the range.
    bool Relayout();

    UViewLayer mLayer;
    std::vector<UControllerBase*> mList;
};

}  // namespace Vrel
