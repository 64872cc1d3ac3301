#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/WorldSubsystem.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Vrel {

// What a module does when a node it keeps (a pooled clone, a sound player's object) is freed.
using NodeDestroyed = std::function<void(engine::GameObject&)>;

// Tells the framework's pools and players about every node the world frees, so none keeps a
// pointer to a freed node. A listener lives as long as its owner holds it.
class NodeWatch : public engine::WorldSubsystem {
  public:
    explicit NodeWatch(engine::World& pWorld);
    ~NodeWatch() override;

    void Watch(const std::shared_ptr<NodeDestroyed>& pListener);
    void OnObjectDestroyed(engine::GameObject& pObject) override;

  private:
    std::vector<std::weak_ptr<NodeDestroyed>> mListeners;
};

}  // namespace Vrel
