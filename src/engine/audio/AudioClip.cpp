/*
 * Builds shared, immutable sounds from a WAV file on disk, from WAV bytes in memory, or from just
 * a name and a length. Both WAV routes end in Parse, which has ParseWav check the bytes before a
 * clip is created, so a malformed file throws and leaves no half-filled clip. The clip keeps the
 * whole file and records its samples as an offset and size into it.
 */
#include "engine/audio/AudioClip.h"

#include <fstream>
#include <system_error>

#include "engine/audio/AudioClipError.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& path, std::string name) {
    std::error_code error;
    std::ifstream in(path, std::ios::binary);
    // A folder opens as a stream too, and its "size" is no file's.
    if (!in || !std::filesystem::is_regular_file(path, error)) {
        throw AudioClipError(path.string() + ": cannot open the sound file");
    }
    // In one read: the game loads some 2 MB of clips before its first frame, and a byte-wise
    // stream iterator took milliseconds of it.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in) {
        throw AudioClipError(path.string() + ": reading the sound file failed");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // The count also catches a file that shrank after it was measured.
    if (in.gcount() != size || in.bad()) {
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
    // Has to come before the bytes are moved into the clip. The result holds only numbers, so it
    // stays valid after the move.
    const WavInfo info = ParseWav(bytes, source);
    // The constructor is private, which rules out std::make_shared.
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
    // A negative length becomes 0, and so does NaN, because NaN > 0 is false.
    clip->mLength = lengthSeconds > 0 ? lengthSeconds : 0;
    return clip;
}

std::span<const std::uint8_t> AudioClip::SampleData() const {
    // Offset and size are both 0 for a silent clip, which gives a valid empty span.
    return std::span<const std::uint8_t>(mBytes).subspan(mDataOffset, mDataSize);
}

}  // namespace engine
