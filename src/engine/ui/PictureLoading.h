#pragma once

#include "engine/core/WorldSubsystem.h"

namespace engine {

class World;

// How far the drawing backend is with the picture files it has been asked to show. A loading
// screen waits until nothing is outstanding, so that the screen under it appears whole. Headless,
// nothing is drawn and nothing is ever outstanding.
class PictureLoading : public WorldSubsystem {
  public:
    explicit PictureLoading(World&) {}

    // A file is wanted; Finished follows once it is decoded or known to be unreadable.
    void Started() { ++mStarted; }
    void Finished() { ++mFinished; }

    int StartedCount() const { return mStarted; }
    int FinishedCount() const { return mFinished; }
    bool Busy() const { return mFinished < mStarted; }
    // Finished over started; 1 when nothing was asked for.
    float Fraction() const {
        return mStarted == 0 ? 1.0f : static_cast<float>(mFinished) / static_cast<float>(mStarted);
    }

  private:
    int mStarted = 0;
    int mFinished = 0;
};

}  // namespace engine
