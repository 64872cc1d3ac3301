#pragma once

#include <map>
#include <string>

#include "framework/ui/sound/SoundTypes.h"

namespace Vrel {

// The player's on/off switch of each sound type, stored as 1 or 0 under
// "sound_persist_oax1_<type name>" in the persisted settings. A type never switched is on.
class SoundSwitchHelper {
  public:
    static constexpr const char* kSoundPersitKey = "sound_persist_oax1";

    static std::string KeyOf(SoundType pType);

    // Reads every type's switch from the store; only a stored 1 reads as on, a missing key too.
    void Load();
    bool IsOn(SoundType pType) const;
    void Set(SoundType pType, bool pOn);

  private:
    std::map<SoundType, bool> sSoundSwitcher;
};

}  // namespace Vrel
