#include "engine/sdl/RunPool.h"

#include <utility>

namespace engine {

bool RunPool::Take(const RunFace& face, std::string_view text, RunTexture& run) {
    // The one given last first: a run drawn before has SDL's copy into the window set up, where
    // the first copy of one made ahead and never drawn allocates.
    for (std::size_t i = mHeld.size(); i-- > 0;) {
        if (mHeld[i].face == face && mHeld[i].text == text) {
            run = std::move(mHeld[i].run);
            Remove(i);
            return true;
        }
    }
    return false;
}

void RunPool::Give(const RunFace& face, std::string_view text, RunTexture run) {
    if (!run.texture) {
        return;
    }
    if (mHeld.size() < kMostHeld) {
        mHeld.push_back({face, std::string(text), std::move(run), 0});
        return;
    }
    // Full: the run held longest unused goes.
    std::size_t oldest = 0;
    for (std::size_t i = 1; i < mHeld.size(); ++i) {
        if (mHeld[i].idleSweeps > mHeld[oldest].idleSweeps) {
            oldest = i;
        }
    }
    Held& held = mHeld[oldest];
    held.face = face;
    held.text.assign(text);
    held.run = std::move(run);
    held.idleSweeps = 0;
}

void RunPool::Sweep() {
    for (std::size_t i = mHeld.size(); i-- > 0;) {
        if (++mHeld[i].idleSweeps > kGraceSweeps) {
            Remove(i);
        }
    }
}

void RunPool::Remove(std::size_t index) {
    // The last takes its place: nothing is allocated and the order does not matter.
    if (index + 1 != mHeld.size()) {
        std::swap(mHeld[index], mHeld.back());
    }
    mHeld.pop_back();
}

}  // namespace engine
