#pragma once

#include "framework/ads/AdRuntimeBase.h"

namespace Vrel {

// The house source: every load succeeds after two seconds of game time and every show ends
// rewarded on the next frame step.
class FavourRuntime : public AdRuntimeBase {
  public:
    static constexpr float kLoadSeconds = 2;
    void OnInit() override { OnInitSuccess(); }
    Provider VideoProvider() override;
    Provider FullProvider() override;
};

}  // namespace Vrel
