#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace engine {

class GameObject;
class World;

// One path looked up under one object (GameObject::Find), walked again only when the world's
// tree may have changed (World::StructureVersion): for a caller that asks the same thing every
// frame. The answer is the one Find gives; it must not be kept past the world it was found in.
class PathCache {
  public:
    explicit PathCache(std::string path) : mPath(std::move(path)) {}

    // What `from`->Find(path) gives now; nullptr for a null `from`.
    GameObject* Find(const GameObject* from);

  private:
    std::string mPath;
    const GameObject* mFrom = nullptr;
    const World* mWorld = nullptr;
    std::uint64_t mVersion = 0;
    GameObject* mFound = nullptr;
};

}  // namespace engine
