#pragma once

#include <memory>
#include <string>
#include <vector>

#include "logevents/common/BrevonBase.h"
#include "logevents/pipeline/ILogEventIntercept.h"
#include "logevents/pipeline/intercepts/InterceptConfigs.h"

namespace QuorexCloud {

// The player's current balances, supplied by the service session.
class IAssetAccessor {
  public:
    virtual ~IAssetAccessor() = default;
    virtual engine::Task<std::vector<Asset>> GetAssets() = 0;
};

// Adds the player's assets to every event as one JSON parameter.
class AssetEventIntercept : public BrevonBase, public ILogEventIntercept {
  public:
    // An empty parameter name turns the intercept off.
    AssetEventIntercept(std::shared_ptr<IAssetAccessor> assetAccessor, std::string assetEventParameterName);

    std::string Name() const override { return "AssetEventIntercept"; }
    int Order() const override { return 10; }
    // Fails (std::invalid_argument) when the event already has a parameter of that name.
    engine::Task<EventMap> Execute(std::string eventName, EventParametersPtr parameters) override;

  private:
    std::shared_ptr<IAssetAccessor> assetAccessor;
    std::string assetEventParameterName;
};

}  // namespace QuorexCloud
