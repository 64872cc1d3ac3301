/*
 * Keeps ten digit textures per face in a short list searched from the front, and drops faces that
 * go unused. Every successful lookup resets a face's idle count, and each Sweep raises it by one.
 */
#include "engine/sdl/DigitRuns.h"

#include <algorithm>
#include <utility>

namespace engine {

DigitRuns::Digits* DigitRuns::Find(const RunFace& face) {
    for (Face& held : mFaces) {
        if (held.face == face) {
            held.idleSweeps = 0;
            return &held.digits;
        }
    }
    return nullptr;
}

// The reference holds only until a later Add or Sweep moves the list's entries.
DigitRuns::Digits& DigitRuns::Add(const RunFace& face) {
    if (Digits* digits = Find(face)) {
        return *digits;
    }
    mFaces.push_back({face, {}, 0});
    return mFaces.back().digits;
}

RunTexture* DigitRuns::Run(const RunFace& face, char digit) {
    if (digit < '0' || digit > '9') {
        return nullptr;
    }
    Digits* digits = Find(face);
    return digits ? &(*digits)[static_cast<std::size_t>(digit - '0')] : nullptr;
}

void DigitRuns::Sweep() {
    // With a grace of 3600, a face goes on the 3601st sweep in a row without a lookup.
    for (Face& held : mFaces) {
        ++held.idleSweeps;
    }
    // Erasing keeps the vector's storage: a face made again later allocates only its textures.
    mFaces.erase(std::remove_if(mFaces.begin(), mFaces.end(),
                                [](const Face& held) { return held.idleSweeps > kGraceSweeps; }),
                 mFaces.end());
}

}  // namespace engine
