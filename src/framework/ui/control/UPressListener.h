#pragma once

#include "engine/core/Behaviour.h"
#include "framework/core/callback/LuGameAction.h"

namespace Vrel {

class UDownUpListener;

// A press held down: after `delayFrames` frames `onPress` fires, then every `gapFrames` frames,
// and once more at the release. A release before the delay ran out is a click instead. Both
// report the data 1.
class UPressListener : public engine::Behaviour {
  public:
    UPressListener(engine::GameObject& pOwner, int pGapFrames, int pDelayFrames);

    static UPressListener& Get(engine::GameObject& pObject, int pGapFrames, int pDelayFrames);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    bool isActive() const { return mActive; }

    LuGameAction<engine::GameObject&, int> onPress;
    LuGameAction<engine::GameObject&, int> onClick;

  private:
    void Down(const engine::GameObject&, const int&);
    void Up(const engine::GameObject&, const int&);

    int mGap;
    int mDelay;
    int mCounter = 0;
    bool mDelayOver = false;
    bool mActive = false;
    UDownUpListener* mDownUp = nullptr;
};

}  // namespace Vrel
