#pragma once

#include <memory>

#include "engine/core/Log.h"
#include "logevents/common/DependencyContainer.h"
#include "logevents/common/EngineLogger.h"
#include "logevents/common/IocContainer.h"

namespace QuorexCloud {

// Installs a container whose logger writes everything from debug up to the engine log, the
// way the session sets it up, and takes the container away again afterwards.
class ScopedDebugLogger {
  public:
    ScopedDebugLogger() {
        auto container = std::make_shared<DependencyContainer>();
        container->Build();
        IocContainer::SetContainer(container);
        auto logger = std::make_shared<EngineLogger>();
        logger->SetEnableLogLevel(LogLevel::Debug);
        IocContainer::RegisterInstance<ILogger, EngineLogger>(logger);
        mPreviousLevel = engine::Log::MinimumLevel();
        engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    }
    ~ScopedDebugLogger() {
        IocContainer::SetContainer(nullptr);
        engine::Log::SetMinimumLevel(mPreviousLevel);
    }
    ScopedDebugLogger(const ScopedDebugLogger&) = delete;
    ScopedDebugLogger& operator=(const ScopedDebugLogger&) = delete;

  private:
    engine::LogLevel mPreviousLevel;
};

}  // namespace QuorexCloud
