#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

// The ears of a world, like a Unity-style audio listener: its volume scales every source the
// world plays. A world without one plays its sources at their own volumes (every sound is a flat,
// two-dimensional one). With more than one, the first added hears; the others wait their turn.
class AudioListener : public Component {
  public:
    explicit AudioListener(GameObject& owner);
    ~AudioListener() override;

    float Volume() const { return mVolume; }
    // Clamped to 0..1; sources already sounding follow at once.
    void SetVolume(float volume);

  private:
    AudioSystem& mSystem;
    float mVolume = 1;
};

}  // namespace engine
