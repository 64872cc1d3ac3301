#include "engine/audio/AudioClip.h"

#include <fstream>
#include <iterator>

#include "engine/audio/AudioClipError.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw AudioClipError(path.string() + ": cannot open the sound file");
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw AudioClipError(path.string() + ": reading the sound file failed");
    }
    return Parse(name.empty() ? path.stem().string() : std::move(name), std::move(bytes), path.string(),
                 path);
}

std::shared_ptr<const AudioClip> AudioClip::FromWavBytes(std::string name, std::vector<std::uint8_t> bytes,
                                                         std::string source) {
    return Parse(std::move(name), std::move(bytes), source, {});
}

std::shared_ptr<const AudioClip> AudioClip::Parse(std::string name, std::vector<std::uint8_t> bytes,
                                                  std::string_view source, std::filesystem::path path) {
    const WavInfo info = ParseWav(bytes, source);
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->mName = std::move(name);
    clip->mLength = info.lengthSeconds;
    clip->mFormat = info.format;
    clip->mPath = std::move(path);
    clip->mBytes = std::move(bytes);
    clip->mDataOffset = info.dataOffset;
    clip->mDataSize = info.dataSize;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, double lengthSeconds) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->mName = std::move(name);
    clip->mLength = lengthSeconds > 0 ? lengthSeconds : 0;
    return clip;
}

std::span<const std::uint8_t> AudioClip::SampleData() const {
    return std::span<const std::uint8_t>(mBytes).subspan(mDataOffset, mDataSize);
}

}  // namespace engine
