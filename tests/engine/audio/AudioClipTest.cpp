/*
 * Checks how WAV data becomes a clip and how bad data is refused. Valid byte images are built in
 * memory and compared by length, rate, channels and data size; copies of one are then damaged in a
 * single way each, and the error must name both the file and the fault. The last test uses real
 * files in a temporary folder: a good clip, a missing path and a path that is itself a folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipError.h"
#include "engine/audio/WavBytes.h"

namespace engine {
namespace {

// Turns a refusal into text that can be searched. Only AudioClipError is caught, so any other
// exception leaves the helper and fails the test.
std::string ErrorOf(std::vector<std::uint8_t> bytes) {
    try {
        AudioClip::FromWavBytes("x", std::move(bytes), "Sounds/x.wav");
    } catch (const AudioClipError& e) {
        return e.what();
    }
    return "";
}

TEST(AudioClip, LengthComesFromTheHeaderAndPaddedChunksAreSkipped) {
    // 33075 frames at 22050 per second last 1.5 seconds, and two bytes per mono frame make 66150
    // bytes.
    auto mono = AudioClip::FromWavBytes("coin", testing::MakeWav(22050, 1, 22050 * 3 / 2), "coin.wav");
    EXPECT_EQ(mono->Name(), "coin");
    EXPECT_DOUBLE_EQ(mono->Length(), 1.5);
    EXPECT_EQ(mono->Frequency(), 22050);
    EXPECT_EQ(mono->Channels(), 1);
    EXPECT_EQ(mono->SampleData().size(), 22050u * 3);

    // 11025 frames at 44100 per second last 0.25 seconds; two channels of two bytes make four
    // bytes per frame.
    auto stereo = AudioClip::FromWavBytes("wheel", testing::MakeWav(44100, 2, 11025, true), "wheel.wav");
    EXPECT_DOUBLE_EQ(stereo->Length(), 0.25);
    EXPECT_EQ(stereo->Channels(), 2);
    EXPECT_EQ(stereo->SampleData().size(), 11025u * 4);
}

TEST(AudioClip, MalformedFilesAreRefusedWithTheirNameAndTheFault) {
    auto wav = testing::MakeWav(44100, 1, 100);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "too short"});
    auto notRiff = wav;
    notRiff[0] = 'X';
    cases.push_back({"not RIFF", notRiff, "no RIFF/WAVE header"});
    auto truncated = wav;
    // Removes the end of the samples while the header still states the full size.
    truncated.resize(truncated.size() - 10);
    cases.push_back({"truncated data", truncated, "truncated"});
    auto zeroRate = wav;
    // In this layout bytes 24 to 27 hold the sample rate. Zero has to be refused, because the
    // length is found by dividing by it.
    zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
    cases.push_back({"zero sample rate", zeroRate, "bad sample rate 0"});
    auto badAlign = wav;
    // Byte 32 is the low byte of the block size, which must be 2 for mono samples of 16 bits.
    badAlign[32] = 7;
    cases.push_back({"block size", badAlign, "block size 7"});
    auto compressed = wav;
    // Byte 20 holds the format tag, where 1 is plain PCM.
    compressed[20] = 2;
    cases.push_back({"ADPCM", compressed, "unsupported sample format 2"});
    auto noData = wav;
    // Keeps the 12-byte RIFF header and the 24-byte format chunk, so the file ends just where the
    // data chunk would begin.
    noData.resize(36);
    cases.push_back({"no data chunk", noData, "no \"data\" chunk"});
    auto hugeChunk = wav;
    // Three low bytes of 0xFF claim a chunk of 16,777,215 bytes, far more than the file holds.
    hugeChunk[16] = hugeChunk[17] = hugeChunk[18] = 0xFF;  // fmt chunk size
    cases.push_back({"chunk past the end", hugeChunk, "runs past the end"});
    for (const Case& c : cases) {
        const std::string message = ErrorOf(c.bytes);
        EXPECT_NE(message.find("Sounds/x.wav: "), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

TEST(AudioClip, LoadsFromAFileAndNamesAMissingOne) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("lumbra_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "slot_win.wav";
    {
        // The stream is closed at the end of this scope, so the bytes are written out before the
        // clip is loaded.
        const auto bytes = testing::MakeWav(8000, 1, 4000);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto clip = AudioClip::LoadWav(path);
    // The clip takes its name from the file name without the extension.
    EXPECT_EQ(clip->Name(), "slot_win");
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
    EXPECT_EQ(clip->Path(), path);

    try {
        AudioClip::LoadWav(folder / "missing.wav");
        // Without this line a load that wrongly succeeded would skip the catch block and the test
        // would pass.
        ADD_FAILURE() << "a missing file loaded";
    } catch (const AudioClipError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.wav"), std::string::npos) << e.what();
    }
    // A folder where a clip should be is refused, not read as a file of whatever size it reports.
    std::filesystem::create_directories(folder / "folder.wav");
    try {
        AudioClip::LoadWav(folder / "folder.wav");
        ADD_FAILURE() << "a folder loaded";
    } catch (const AudioClipError& e) {
        EXPECT_NE(std::string(e.what()).find("folder.wav: cannot open the sound file"), std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine
