#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/ads/EventerArgs.h"
#include "framework/core/json/MiJSON.h"

namespace Vrel {

struct GameSettingBaseData;

// One event of the server batch.
struct ServerEvent {
    std::string eventName;
    std::int64_t timeStamp = 0;
    std::string trigger;
    std::string subGameId;
    std::string subGameVersion;
    std::string originalResult;
    std::vector<ExtraParameters> extraParameters;
    std::vector<ExtraParameters> assets;

    static ServerEvent From(const EventerArgs& pArgs, const GameSettingBaseData& pGame, std::int64_t pNowMs);
};

// The server batch: the device's facts and the pending events, stored and sent as one JSON object
// with the fields in this order.
struct ServerEventData {
    std::string appId;
    std::string appsflyerId;
    std::string adId;
    std::string userId;
    std::vector<ExtraParameters> abGroup;
    std::string deviceModel;
    std::string requestId;
    std::string os;
    std::string osVersion;
    std::string deviceTimezone;
    std::string deviceLanguage;
    std::string clientVersion;
    std::string network;
    bool natural = false;
    std::vector<ExtraParameters> extraParameters;
    std::vector<ServerEvent> events;

    // A new batch carrying this device's facts.
    static ServerEventData ForThisDevice();

    // Gives the batch a new requestId and writes it.
    std::string Serialise();
    MiJSONValue ToJson() const;
    // Throws std::runtime_error naming the first field that does not read.
    static ServerEventData FromJson(const MiJSONValue& pJson);
};

// The values handed to the attribution SDK with a server event: one map per reporter set-up, the
// refreshed keys overwritten on each call.
class ServerAppsflyerData {
  public:
    const std::map<std::string, std::string>& Refresh(const EventerArgs& pArgs);

  private:
    std::map<std::string, std::string> mValues;
};

}  // namespace Vrel
