#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/ui/asset/AssetTypes.h"

namespace Vrel {

enum class SoundType : std::uint8_t { None = 0, Bg = 1, UI = 2, Effect = 3, Skill = 4 };

// Single: one player per name, a request while it sounds is ignored. Nature: a player per
// request, sounds overlap. Break: one player per name, a request restarts it.
enum class SoundPlayMode : std::uint8_t { Single = 1, Nature = 2, Break = 3 };

enum class SoundPlayState : std::uint8_t { None = 0, Loading = 1, Play = 2, Pause = 3, Stop = 4 };

// The name a type's switch is stored under ("Bg" for Bg).
std::string_view SoundTypeName(Vrel::SoundType pType);

// What callers read of a playing sound.
class ISoundData {
  public:
    virtual ~ISoundData() = default;
    virtual float Volumn() const = 0;
    virtual void SetVolumn(float pValue) = 0;
    virtual bool Loop() const = 0;
    virtual void SetLoop(bool pValue) = 0;
    virtual SoundPlayMode PlayMode() const = 0;
    virtual Vrel::SoundType SoundType() const = 0;
    virtual Vrel::AssetSubType AssetSubType() const = 0;
    virtual const std::string& Name() const = 0;
};

}  // namespace Vrel
