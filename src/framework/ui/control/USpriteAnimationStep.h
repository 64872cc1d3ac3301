#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/core/callback/LuGameAction.h"

namespace Vrel {

// Shows a list of sprites on the image of its object, one after another at `fps` frames a second
// of game time.
class USpriteAnimationStep : public engine::Behaviour {
  public:
    using Behaviour::Behaviour;

    void Start() override;
    void Update() override;

    // Restarts from the first frame.
    void Play();
    void Pause() { isPlaying = false; }
    // Stops and shows the first frame.
    void Stop();
    void SetSprites(std::vector<std::string> pSprites);
    // The number of frames.
    int Length() const { return static_cast<int>(mSprites.size()); }
    int frame() const { return mFrame; }

    float fps = 8;
    bool isPlaying = true;
    bool isLoop = true;
    bool isDestroyOnFinish = false;
    LuGameAction<engine::GameObject&> onComplete;

  private:
    void Show(int pFrame);

    std::vector<std::string> mSprites;
    int mFrame = 0;
    double mElapsed = 0;
};

}  // namespace Vrel
