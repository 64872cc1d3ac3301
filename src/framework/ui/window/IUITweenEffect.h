#pragma once

#include <functional>

namespace Vrel {

class UControllerBase;

// A window's show and hide animation, a component on the first child of its view.
class IUITweenEffect {
  public:
    virtual ~IUITweenEffect() = default;
    virtual void Init(UControllerBase& pController) = 0;
    virtual void PlayIn(std::function<void()> pCallback) = 0;
    virtual void PlayOut(std::function<void()> pCallback) = 0;
};

}  // namespace Vrel
