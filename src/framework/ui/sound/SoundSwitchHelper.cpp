/*
 * Keeps the switches in a map for reading and writes each change through to PersistHelper at once,
 * so Load is needed only to bring back stored values.
 */
#include "framework/ui/sound/SoundSwitchHelper.h"

#include "framework/core/tool/PersistHelper.h"

namespace Vrel {

std::string_view SoundTypeName(SoundType pType) {
    switch (pType) {
        case SoundType::None:
            return "None";
        case SoundType::Bg:
            return "Bg";
        case SoundType::UI:
            return "UI";
        case SoundType::Effect:
            return "Effect";
        case SoundType::Skill:
            return "Skill";
    }
    // Reached only by a value outside the enum, such as SoundType(9).
    return "None";
}

std::string SoundSwitchHelper::KeyOf(SoundType pType) {
    return std::string(kSoundPersitKey) + "_" + std::string(SoundTypeName(pType));
}

void SoundSwitchHelper::Load() {
    sSoundSwitcher.clear();
    for (const SoundType type :
         {SoundType::None, SoundType::Bg, SoundType::UI, SoundType::Effect, SoundType::Skill}) {
        const std::string key = KeyOf(type);
        // A missing key gives true without being read; a stored 0 gives !true || false, which is
        // off.
        sSoundSwitcher[type] = !PersistHelper::HasKey(key) || PersistHelper::GetInt(key) == 1;
    }
}

bool SoundSwitchHelper::IsOn(SoundType pType) const {
    const auto found = sSoundSwitcher.find(pType);
    // Before Load or Set the map is empty, so the type counts as on.
    return found == sSoundSwitcher.end() || found->second;
}

void SoundSwitchHelper::Set(SoundType pType, bool pOn) {
    sSoundSwitcher[pType] = pOn;
    PersistHelper::SetInt(KeyOf(pType), pOn ? 1 : 0);
}

}  // namespace Vrel
