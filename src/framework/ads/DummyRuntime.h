#pragma once

#include "framework/ads/AdRuntimeBase.h"

namespace Vrel {

// The source used when no ad network is installed: every load and every show fails, so its
// instances reload for ever on the back-off and no advert is ever ready.
class DummyRuntime : public AdRuntimeBase {
  public:
    void OnInit() override { OnInitSuccess(); }
    Provider VideoProvider() override;
    Provider FullProvider() override;
};

}  // namespace Vrel
