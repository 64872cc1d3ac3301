#pragma once

#include "engine/core/WorldSubsystem.h"
#include "engine/web/WebClient.h"

namespace engine {

class World;

// The world's web client, pumped at the start of every frame so replies complete on the main
// thread before the behaviours run.
class WebSystem : public WorldSubsystem {
  public:
    explicit WebSystem(World&) {}

    WebClient& Client() { return mClient; }
    Task<WebResponse> Send(WebRequest request) { return mClient.Send(std::move(request)); }

    void PreUpdate() override { mClient.Pump(); }

  private:
    WebClient mClient;
};

}  // namespace engine
