#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ui/PixelImage.h"

namespace engine {

// A picture file's pixels (RGBA32), or none with the reason (naming the file) in `error`.
struct DecodedPicture {
    std::optional<PixelImage> image;
    std::string error;
};

DecodedPicture DecodePictureFile(const std::filesystem::path& file);

// Decodes picture files on its own worker threads, in the order asked. The owner collects each
// result from its future; destroying the decoder drops the work still waiting (its futures then
// hold a broken promise) and joins the workers after the files they are decoding.
class PictureDecoder {
  public:
    explicit PictureDecoder(std::size_t workers);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    std::future<DecodedPicture> Decode(std::filesystem::path file);
    // Takes the file's work back while no worker has started it (its future then holds a broken
    // promise), so the caller can decode it itself rather than wait behind the rest of the queue.
    bool Withdraw(const std::filesystem::path& file);

  private:
    void Work(const std::stop_token& stop);

    std::mutex mMutex;
    std::condition_variable_any mWake;
    std::deque<std::pair<std::filesystem::path, std::promise<DecodedPicture>>> mQueue;
    std::vector<std::jthread> mWorkers;  // last: joined before the queue goes
};

}  // namespace engine
