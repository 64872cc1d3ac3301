#pragma once

#include "engine/core/ProcessContext.h"
#include "engine/core/WorldSubsystem.h"
#include "engine/web/WebClient.h"

namespace engine {

class World;

// The process's one web client, pumped at the start of every frame of the world so replies
// complete on the main thread before the behaviours run. It lives in the process context, so the
// service session and the framework's web module share its connections, and requests still in
// flight when a world goes are dropped with the context, after everyone who awaits them.
class WebSystem : public WorldSubsystem {
  public:
    explicit WebSystem(World&) : mClient(ProcessContext::Current().Get<WebClient>()) {}

    WebClient& Client() { return mClient; }
    Task<WebResponse> Send(WebRequest request) { return mClient.Send(std::move(request)); }

    void PreUpdate() override { mClient.Pump(); }

  private:
    WebClient& mClient;
};

}  // namespace engine
