#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/WorldSubsystem.h"
#include "engine/ui/PixelImage.h"

namespace engine {

class World;

// Reading back what the screen shows, for any backend. A request asks for the frame in which it
// is made, as it looks once drawn. A backend that draws attaches itself and, after drawing a
// frame, hands the pixels to Deliver; with none attached (headless) there is no screen to read,
// and every request of the frame is answered with none at the frame's end.
class FrameCapture : public WorldSubsystem {
  public:
    using Answer = std::function<void(const std::optional<PixelImage>& frame)>;

    explicit FrameCapture(World&) {}

    void Request(Answer answer);
    bool Pending() const { return !mWaiting.empty(); }

    void SetBackendAttached(bool attached) { mBackend = attached; }
    bool BackendAttached() const { return mBackend; }
    // Answers every request made so far; requests made by the answers wait for the next frame.
    void Deliver(const std::optional<PixelImage>& frame);

    void LateUpdate() override;

  private:
    bool mBackend = false;
    std::vector<Answer> mWaiting;
};

}  // namespace engine
