/*
 * Reads picture files and decodes them to RGBA32, on the calling thread through DecodePictureFile
 * or on worker threads through a queue. Decode queues a path with a promise and returns the
 * matching future; a worker takes the front job and fulfils its promise. mMutex guards the queue,
 * which the callers and the workers share. A file that cannot be opened or decoded still yields a
 * normal result, with the reason in its error text.
 */
#include "engine/ui/PictureDecoder.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>

#include "engine/ui/ImageCodec.h"

namespace engine {

DecodedPicture DecodePictureFile(const std::filesystem::path& file) {
    DecodedPicture result;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.error = file.string() + ": cannot open the file";
        return result;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (in.bad()) {
        result.error = file.string() + ": cannot read the file";
        return result;
    }
    std::string why;
    result.image = DecodeImage(std::span<const std::uint8_t>(bytes), why);
    if (!result.image) {
        result.error = file.string() + ": " + why;
    } else if (result.image->format != PixelFormat::RGBA32) {
        result.image = result.image->ConvertedTo(PixelFormat::RGBA32);
    }
    return result;
}

PictureDecoder::PictureDecoder(std::size_t workers) {
    mWorkers.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) {
        mWorkers.emplace_back([this](const std::stop_token& stop) { Work(stop); });
    }
}

PictureDecoder::~PictureDecoder() {
    for (std::jthread& worker : mWorkers) {
        worker.request_stop();
    }
    mWake.notify_all();
    // Joins the threads here, while the mutex, condition variable and queue they use still exist.
    mWorkers.clear();
}

std::future<DecodedPicture> PictureDecoder::Decode(std::filesystem::path file) {
    std::promise<DecodedPicture> promise;
    std::future<DecodedPicture> future = promise.get_future();
    {
        const std::lock_guard lock(mMutex);
        mQueue.emplace_back(std::move(file), std::move(promise));
    }
    // Notifies after the lock is released, so the woken worker does not have to wait for it.
    mWake.notify_one();
    return future;
}

bool PictureDecoder::Withdraw(const std::filesystem::path& file) {
    const std::lock_guard lock(mMutex);
    // Takes only the first job with an equal path; a file queued twice keeps its second job.
    const auto found =
        std::find_if(mQueue.begin(), mQueue.end(), [&](const auto& job) { return job.first == file; });
    if (found == mQueue.end()) {
        return false;
    }
    mQueue.erase(found);
    return true;
}

void PictureDecoder::Work(const std::stop_token& stop) {
    for (;;) {
        std::pair<std::filesystem::path, std::promise<DecodedPicture>> job;
        {
            std::unique_lock lock(mMutex);
            if (!mWake.wait(lock, stop, [this] { return !mQueue.empty(); })) {
                return;
            }
            job = std::move(mQueue.front());
            mQueue.pop_front();
        }
        // Runs with the lock released, so other workers can take jobs and Decode can queue more
        // while this file is decoded.
        job.second.set_value(DecodePictureFile(job.first));
    }
}

}  // namespace engine
