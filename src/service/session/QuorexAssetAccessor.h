#pragma once

#include <vector>

#include "logevents/pipeline/intercepts/AssetEventIntercept.h"

namespace QuorexCloud {

class Quorex;

// The session's balances for the asset intercept. The session turns the intercept off when it goes,
// so the reference never outlives it.
class QuorexAssetAccessor : public IAssetAccessor {
  public:
    explicit QuorexAssetAccessor(Quorex& session) : mSession(session) {}
    engine::Task<std::vector<Asset>> GetAssets() override;

  private:
    Quorex& mSession;
};

}  // namespace QuorexCloud
