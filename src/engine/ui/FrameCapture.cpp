/*
 * Holds screen-readback requests until a frame, or the lack of a backend, answers them.
 */
#include "engine/ui/FrameCapture.h"

#include <utility>

namespace engine {

void FrameCapture::Request(Answer answer) {
    if (answer) {
        mWaiting.push_back(std::move(answer));
    }
}

void FrameCapture::Deliver(const std::optional<PixelImage>& frame) {
    std::vector<Answer> answering;
    // Swapped out first, so an answer may call Request without growing the vector being looped
    // over.
    answering.swap(mWaiting);
    for (Answer& answer : answering) {
        answer(frame);
    }
}

void FrameCapture::LateUpdate() {
    if (!mBackend && Pending()) {
        Deliver(std::nullopt);
    }
}

}  // namespace engine
