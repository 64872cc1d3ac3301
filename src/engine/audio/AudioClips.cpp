/*
 * Finds sounds through the world's resources and caches them under the exact path text that was
 * asked for. A hit returns the shared clip without touching the disk. Unloading drops only the
 * cache's own reference, so a clip still held elsewhere lives on.
 */
#include "engine/audio/AudioClips.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipError.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

namespace engine {

AudioClips::AudioClips(World& world) : mWorld(world) {}

AudioClips::~AudioClips() = default;

std::shared_ptr<const AudioClip> AudioClips::Load(std::string_view path) {
    if (const auto cached = mClips.find(path); cached != mClips.end()) {
        return cached->second;
    }
    Resources& resources = mWorld.Get<Resources>();
    const auto file = resources.Locate(path, {".wav"});
    if (!file) {
        throw AudioClipError(std::string(path) + ": no such sound under " + resources.Root().string());
    }
    auto clip = AudioClip::LoadWav(*file, std::filesystem::path(std::string(path)).filename().string());
    // Reached only when LoadWav did not throw, so a failed load leaves no entry and the next call
    // tries again.
    mClips.emplace(std::string(path), clip);
    return clip;
}

bool AudioClips::UnloadAsset(const AudioClip& clip) {
    const auto found = std::find_if(mClips.begin(), mClips.end(),
                                    [&](const auto& entry) { return entry.second.get() == &clip; });
    if (found == mClips.end()) {
        return false;
    }
    mClips.erase(found);
    return true;
}

std::size_t AudioClips::UnloadUnusedAssets() {
    // A count of 1 means the map holds the last reference.
    return std::erase_if(mClips, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine
