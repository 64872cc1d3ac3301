#include "engine/sdl/RunPool.h"

#include <algorithm>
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

void RunPool::KeepDigits(const RunFace& face) {
    if (std::find(mLastingFaces.begin(), mLastingFaces.end(), face) == mLastingFaces.end() &&
        mLastingFaces.size() < kMostLastingFaces) {
        mLastingFaces.push_back(face);
    }
}

bool RunPool::Lasting(const RunFace& face, std::string_view text) const {
    return text.size() == 1 && text[0] >= '0' && text[0] <= '9' &&
           std::find(mLastingFaces.begin(), mLastingFaces.end(), face) != mLastingFaces.end();
}

void RunPool::Give(const RunFace& face, std::string_view text, RunTexture run) {
    if (!run.texture) {
        return;
    }
    const bool lasting = Lasting(face, text);
    if (mHeld.size() < kMostHeld) {
        mHeld.push_back({face, std::string(text), std::move(run), 0, lasting});
        return;
    }
    // Full: the run held longest unused goes, a lasting one only for another lasting one.
    std::size_t oldest = mHeld.size();
    for (std::size_t i = 0; i < mHeld.size(); ++i) {
        if ((!mHeld[i].lasting || lasting) &&
            (oldest == mHeld.size() || mHeld[i].lasting < mHeld[oldest].lasting ||
             (mHeld[i].lasting == mHeld[oldest].lasting && mHeld[i].idleSweeps > mHeld[oldest].idleSweeps))) {
            oldest = i;
        }
    }
    if (oldest == mHeld.size()) {
        return;  // every place holds a digit kept for good; this run goes
    }
    Held& held = mHeld[oldest];
    held.face = face;
    held.text.assign(text);
    held.run = std::move(run);
    held.idleSweeps = 0;
    held.lasting = lasting;
}

void RunPool::Sweep() {
    for (std::size_t i = mHeld.size(); i-- > 0;) {
        if (++mHeld[i].idleSweeps > kGraceSweeps && !mHeld[i].lasting) {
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
