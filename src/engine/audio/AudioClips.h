#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/WorldSubsystem.h"

namespace engine {

class AudioClip;
class World;

// Audio clips by resource path ("Sounds/slot_win" for assets/Sounds/slot_win.wav), each read
// once and shared afterwards.
class AudioClips : public WorldSubsystem {
  public:
    explicit AudioClips(World& world);
    ~AudioClips() override;

    // Throws AudioClipError naming the path when there is no such sound or it is broken.
    std::shared_ptr<const AudioClip> Load(std::string_view path);

    // Forgets the cache's copy of the clip, so the next load reads its file again; sources playing
    // it keep theirs. False when the cache does not hold it.
    bool UnloadAsset(const AudioClip& clip);
    // Forgets every cached clip that nobody else holds; how many went.
    std::size_t UnloadUnusedAssets();
    std::size_t CachedCount() const { return mClips.size(); }

  private:
    World& mWorld;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> mClips;
};

}  // namespace engine
