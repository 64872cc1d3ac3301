#include "engine/core/PathCache.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

GameObject* PathCache::Find(const GameObject* from) {
    if (from == nullptr) {
        return nullptr;
    }
    // An object freed and another made at its address changes the version on the way, so an
    // equal pointer under an equal version is the same object.
    const World& world = from->GetWorld();
    if (from != mFrom || &world != mWorld || world.StructureVersion() != mVersion) {
        mFound = from->Find(mPath);
        mFrom = from;
        mWorld = &world;
        mVersion = world.StructureVersion();
    }
    return mFound;
}

}  // namespace engine
