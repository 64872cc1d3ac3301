/*
 * Attaches the player's assets, serialized to one JSON string, to the event it is given, and
 * returns that single event under its own name.
 */
#include "logevents/pipeline/intercepts/AssetEventIntercept.h"

namespace QuorexCloud {

AssetEventIntercept::AssetEventIntercept(std::shared_ptr<IAssetAccessor> accessor, std::string parameterName)
    : assetAccessor(std::move(accessor)), assetEventParameterName(std::move(parameterName)) {}

engine::Task<EventMap> AssetEventIntercept::Execute(std::string eventName, EventParametersPtr parameters) {
    // AddParameter below dereferences the map, so an event logged without parameters gets an empty
    // one first.
    if (parameters == nullptr) {
        parameters = std::make_shared<EventParameters>();
    }
    if (!assetEventParameterName.empty() && assetAccessor != nullptr) {
        const std::vector<Asset> assets = co_await assetAccessor->GetAssets();
        // With no assets the parameter is left out rather than sent as an empty array.
        if (!assets.empty()) {
            AddParameter(*parameters, assetEventParameterName, nlohmann::ordered_json(assets).dump());
        }
    }
    EventMap result;
    result[eventName] = std::move(parameters);
    co_return result;
}

}  // namespace QuorexCloud
