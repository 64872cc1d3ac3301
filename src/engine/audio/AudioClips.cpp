#include "engine/audio/AudioClips.h"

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
    mClips.emplace(std::string(path), clip);
    return clip;
}

}  // namespace engine
