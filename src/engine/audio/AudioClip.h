#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/WavFormat.h"

namespace engine {

// A sound: its name, length and samples. Clips are immutable and shared between the sources that
// play them (and the audio device, which may keep its own decoded copy keyed by the clip).
class AudioClip {
  public:
    // Reads and checks a WAV file. Throws AudioClipError naming the file when it is missing,
    // unreadable or malformed. The name defaults to the file's stem ("slot_win").
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& path, std::string name = {});
    // A WAV file already in memory; `source` names it in errors.
    static std::shared_ptr<const AudioClip> FromWavBytes(std::string name, std::vector<std::uint8_t> bytes,
                                                         std::string source);
    // A clip with no samples (tests, and sounds the headless backend only needs the length of).
    static std::shared_ptr<const AudioClip> Silent(std::string name, double lengthSeconds);

    const std::string& Name() const { return mName; }
    double Length() const { return mLength; }
    int Channels() const { return mFormat.channels; }
    int Frequency() const { return static_cast<int>(mFormat.sampleRate); }
    const WavFormat& Format() const { return mFormat; }
    // The file it came from; empty for clips made in memory.
    const std::filesystem::path& Path() const { return mPath; }
    // The whole WAV file and the sample bytes inside it; both empty for a silent clip.
    std::span<const std::uint8_t> WavBytes() const { return mBytes; }
    std::span<const std::uint8_t> SampleData() const;

  private:
    AudioClip() = default;
    static std::shared_ptr<const AudioClip> Parse(std::string name, std::vector<std::uint8_t> bytes,
                                                  std::string_view source, std::filesystem::path path);

    std::string mName;
    double mLength = 0;
    WavFormat mFormat;
    std::filesystem::path mPath;
    std::vector<std::uint8_t> mBytes;
    std::size_t mDataOffset = 0;
    std::size_t mDataSize = 0;
};

}  // namespace engine
