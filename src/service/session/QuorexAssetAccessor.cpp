#include "service/session/QuorexAssetAccessor.h"

#include "service/session/Quorex.h"

namespace QuorexCloud {

engine::Task<std::vector<Asset>> QuorexAssetAccessor::GetAssets() {
    // Copies, in the ledger's order: the event keeps what the balances were when it was logged.
    co_return co_await mSession.GetAssets();
}

}  // namespace QuorexCloud
