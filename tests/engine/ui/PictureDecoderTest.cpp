/*
 * Writes small picture files into a temporary folder, hands their paths to a decoder and checks
 * what comes back through the futures. A readable file yields pixels, while a corrupt or absent
 * one yields no image and an error text. The second test runs without workers, so requests stay
 * queued until they are withdrawn or the decoder dies.
 */
#include "engine/ui/PictureDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "engine/storage/TempFolder.h"
#include "engine/ui/ImageCodec.h"

namespace engine {
namespace {

void WritePng(const std::filesystem::path& file, int width, int height) {
    PixelImage image = PixelImage::Blank(width, height, PixelFormat::RGBA32);
    image.At(width - 1, height - 1)[0] = 200;
    std::string error;
    const std::vector<std::uint8_t> bytes = EncodePng(image, error);
    ASSERT_FALSE(bytes.empty()) << error;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before a decoder opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(PictureDecoder, WorkersDecodeFilesAndNameTheOnesThatFail) {
    testing::TempFolder folder;
    WritePng(folder / "good.png", 5, 3);
    std::ofstream(folder / "broken.png") << "\x89PNG but not really";
    PictureDecoder decoder(2);
    auto good = decoder.Decode(folder / "good.png");
    auto broken = decoder.Decode(folder / "broken.png");
    auto missing = decoder.Decode(folder / "missing.png");

    ASSERT_EQ(good.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const DecodedPicture picture = good.get();
    ASSERT_TRUE(picture.image) << picture.error;
    EXPECT_EQ(picture.image->width, 5);
    EXPECT_EQ(picture.image->height, 3);
    EXPECT_EQ(picture.image->At(4, 2)[0], 200);
    // A failed decode still fulfils its future; the error must contain the folder's path so that a
    // log shows which file was meant.
    for (auto* failed : {&broken, &missing}) {
        ASSERT_EQ(failed->wait_for(std::chrono::seconds(20)), std::future_status::ready);
        const DecodedPicture result = failed->get();
        EXPECT_FALSE(result.image);
        EXPECT_NE(result.error.find(folder.Path().string()), std::string::npos) << result.error;
    }
}

TEST(PictureDecoder, QueuedWorkCanBeTakenBackAndIsDroppedWithTheDecoder) {
    testing::TempFolder folder;
    WritePng(folder / "a.png", 4, 4);
    std::vector<std::future<DecodedPicture>> futures;
    {
        PictureDecoder idle(0);  // no workers: everything stays queued
        futures.push_back(idle.Decode(folder / "a.png"));
        futures.push_back(idle.Decode(folder / "a.png"));
        EXPECT_TRUE(idle.Withdraw(folder / "a.png"));
        EXPECT_FALSE(idle.Withdraw(folder / "b.png"));
    }
    // The decoder is gone by now, so waiting zero seconds must be enough. A promise left unbroken
    // would make get() block forever, hence the assertion before it.
    for (auto& future : futures) {
        ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_THROW(future.get(), std::future_error);
    }
}

}  // namespace
}  // namespace engine
