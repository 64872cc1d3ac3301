#pragma once

#include <memory>
#include <vector>

#include "engine/core/WorldSubsystem.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Vrel {

// The nodes a transform saver writes, shared with the worlds they live in.
using SaverNodeList = std::vector<engine::GameObject*>;

// Takes a destroyed node out of every saver's list before it is freed (and empties the lists
// when the world goes), so a later write never reads a freed node.
class SaverNodeWatch : public engine::WorldSubsystem {
  public:
    explicit SaverNodeWatch(engine::World& pWorld);
    ~SaverNodeWatch() override;

    void Watch(const std::shared_ptr<SaverNodeList>& pList);
    void OnObjectDestroyed(engine::GameObject& pObject) override;

  private:
    std::vector<std::weak_ptr<SaverNodeList>> mLists;
};

}  // namespace Vrel
