/*
 * Builds the two forms in which a reported event leaves the game: an entry in the JSON batch for
 * the server, and a flat map of strings for the attribution SDK. A batch starts from
 * ForThisDevice, gains entries made by ServerEvent::From, and is written by Serialise. FromJson
 * reads that same shape back and is strict: a missing member or one of the wrong type throws.
 * ServerAppsflyerData keeps its own map between calls and refreshes only the parts that change.
 */
#include "framework/ads/ServerEventData.h"

#include <chrono>
#include <stdexcept>

#include "engine/crypto/Uuid.h"
#include "framework/ads/SdkManager.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/plugin/DeviceInfo.h"
#include "framework/core/setting/SettingManager.h"

namespace Vrel {
namespace {

// An empty list gives an empty JSON array, not a missing member, which is what Pairs needs when
// the batch is read back.
MiJSONValue PairsToJson(const std::vector<ExtraParameters>& pPairs) {
    MiJSONValue::Array array;
    array.reserve(pPairs.size());
    for (const ExtraParameters& pair : pPairs) {
        MiJSONObject object;
        object.Set("name", pair.name);
        object.Set("value", pair.value);
        array.emplace_back(std::move(object));
    }
    return array;
}

// A value that is not an object is reported as a missing member too. The returned reference points
// into pObject, so it is valid only as long as that value lives.
const MiJSONValue& Member(const MiJSONValue& pObject, std::string_view pKey, std::string_view pWhere) {
    const auto* object = pObject.As<MiJSONObject>();
    const MiJSONValue* value = object ? object->Find(pKey) : nullptr;
    if (value == nullptr) {
        throw std::runtime_error(std::string(pWhere) + ": member \"" + std::string(pKey) + "\" is missing");
    }
    return *value;
}

// Numbers are not converted: an id stored as 12 instead of "12" throws.
std::string Text(const MiJSONValue& pObject, std::string_view pKey, std::string_view pWhere) {
    const auto* text = Member(pObject, pKey, pWhere).As<std::string>();
    if (text == nullptr) {
        throw std::runtime_error(std::string(pWhere) + ": member \"" + std::string(pKey) + "\" is not text");
    }
    return *text;
}

std::vector<ExtraParameters> Pairs(const MiJSONValue& pObject, std::string_view pKey,
                                   std::string_view pWhere) {
    const auto* array = Member(pObject, pKey, pWhere).As<MiJSONValue::Array>();
    if (array == nullptr) {
        throw std::runtime_error(std::string(pWhere) + ": member \"" + std::string(pKey) +
                                 "\" is not a list");
    }
    std::vector<ExtraParameters> pairs;
    for (const MiJSONValue& item : *array) {
        // The path grows with the nesting, so a bad entry in the second event's assets is reported
        // under "batch.events[1].assets". The position inside the list itself is not given.
        const std::string where = std::string(pWhere) + "." + std::string(pKey);
        pairs.push_back({Text(item, "name", where), Text(item, "value", where)});
    }
    return pairs;
}

// Wall clock time, so the stamps follow changes made to the device's clock and need not rise from
// one event to the next.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The time is passed in and the game's id and version are turned into text, so the result depends
// only on the arguments.
ServerEvent ServerEvent::From(const EventerArgs& pArgs, const GameSettingBaseData& pGame,
                              std::int64_t pNowMs) {
    ServerEvent event;
    event.eventName = pArgs.eventName;
    event.timeStamp = pNowMs;
    event.trigger = pArgs.trigger;
    event.subGameId = std::to_string(pGame.GetGameId());
    event.subGameVersion = std::to_string(pGame.GetVersion());
    event.originalResult = pArgs.originalResult;
    event.extraParameters = pArgs.extras.value_or(std::vector<ExtraParameters>{});
    // The names cross over here: coins are sent as "dollar" and tokens as "coin". Refresh below
    // uses the same pairing, and the two must stay in step.
    event.assets = {{"dollar", pArgs.coins}, {"coin", pArgs.tokens}};
    return event;
}

// Leaves the events, both pair lists and requestId empty, and natural false. An unknown
// attribution id becomes an empty string, since FromJson demands that the member exists.
ServerEventData ServerEventData::ForThisDevice() {
    DefaultNativeAdapter& native = AdapterHub::AndroidAdapter();
    ServerEventData data;
    data.appId = std::to_string(LumbraApp::Setting().game().GetGameId());
    data.appsflyerId = LumbraApp::SDK().GetAppsflyerId().value_or("");
    data.adId = native.GetIdfa();
    data.userId = native.GetUDID();
    data.deviceModel = DeviceInfo::model();
    data.os = std::string(LumbraApp::osName());
    data.osVersion = DeviceInfo::sysVersion();
    data.deviceTimezone = native.GetTimeZone();
    data.deviceLanguage = native.GetLanguage();
    data.clientVersion = native.GetVersionName();
    data.network = DeviceInfo::netType();
    return data;
}

// Changes the batch, so two calls in a row give texts that differ in requestId even when the
// events are the same.
std::string ServerEventData::Serialise() {
    requestId = engine::NewUuidV4();
    return MiJSON::Serialize(ToJson());
}

// FromJson requires every key written here, so a key must be added or renamed in both. Text
// already stored under the old keys will then no longer read.
MiJSONValue ServerEventData::ToJson() const {
    MiJSONObject object;
    object.Set("appId", appId);
    object.Set("appsflyerId", appsflyerId);
    object.Set("adId", adId);
    object.Set("userId", userId);
    object.Set("abGroup", PairsToJson(abGroup));
    object.Set("deviceModel", deviceModel);
    object.Set("requestId", requestId);
    object.Set("os", os);
    object.Set("osVersion", osVersion);
    object.Set("deviceTimezone", deviceTimezone);
    object.Set("deviceLanguage", deviceLanguage);
    object.Set("clientVersion", clientVersion);
    object.Set("network", network);
    object.Set("natural", natural);
    object.Set("extraParameters", PairsToJson(extraParameters));
    MiJSONValue::Array list;
    list.reserve(events.size());
    for (const ServerEvent& event : events) {
        MiJSONObject item;
        item.Set("eventName", event.eventName);
        // Stays a JSON integer, while the game id and version are text; FromJson checks for
        // exactly these types.
        item.Set("timeStamp", event.timeStamp);
        item.Set("trigger", event.trigger);
        item.Set("subGameId", event.subGameId);
        item.Set("subGameVersion", event.subGameVersion);
        item.Set("originalResult", event.originalResult);
        item.Set("extraParameters", PairsToJson(event.extraParameters));
        item.Set("assets", PairsToJson(event.assets));
        list.emplace_back(std::move(item));
    }
    object.Set("events", std::move(list));
    return object;
}

// Fills a local batch and returns it only when everything has been read, so a throw leaves the
// caller's data as it was.
ServerEventData ServerEventData::FromJson(const MiJSONValue& pJson) {
    if (!pJson.Is<MiJSONObject>()) {
        throw std::runtime_error("the batch is not a JSON object");
    }
    constexpr std::string_view kWhere = "batch";
    ServerEventData data;
    // Pairs each key with the address of the field it fills, so the plain text members share one
    // check. The first bad key in this order is the one reported.
    for (auto [key, field] :
         {std::pair{"appId", &data.appId}, std::pair{"appsflyerId", &data.appsflyerId},
          std::pair{"adId", &data.adId}, std::pair{"userId", &data.userId},
          std::pair{"deviceModel", &data.deviceModel}, std::pair{"requestId", &data.requestId},
          std::pair{"os", &data.os}, std::pair{"osVersion", &data.osVersion},
          std::pair{"deviceTimezone", &data.deviceTimezone},
          std::pair{"deviceLanguage", &data.deviceLanguage}, std::pair{"clientVersion", &data.clientVersion},
          std::pair{"network", &data.network}}) {
        *field = Text(pJson, key, kWhere);
    }
    const auto* natural = Member(pJson, "natural", kWhere).As<bool>();
    if (natural == nullptr) {
        throw std::runtime_error("batch: member \"natural\" is not true or false");
    }
    data.natural = *natural;
    data.abGroup = Pairs(pJson, "abGroup", kWhere);
    data.extraParameters = Pairs(pJson, "extraParameters", kWhere);
    const auto* events = Member(pJson, "events", kWhere).As<MiJSONValue::Array>();
    if (events == nullptr) {
        throw std::runtime_error("batch: member \"events\" is not a list");
    }
    for (std::size_t index = 0; index < events->size(); ++index) {
        const MiJSONValue& item = (*events)[index];
        const std::string where = "batch.events[" + std::to_string(index) + "]";
        ServerEvent event;
        event.eventName = Text(item, "eventName", where);
        // Only an integer is accepted; a stamp written as text or as a fraction throws.
        const auto* stamp = Member(item, "timeStamp", where).As<std::int64_t>();
        if (stamp == nullptr) {
            throw std::runtime_error(where + ": member \"timeStamp\" is not an integer");
        }
        event.timeStamp = *stamp;
        event.trigger = Text(item, "trigger", where);
        event.subGameId = Text(item, "subGameId", where);
        event.subGameVersion = Text(item, "subGameVersion", where);
        event.originalResult = Text(item, "originalResult", where);
        event.extraParameters = Pairs(item, "extraParameters", where);
        event.assets = Pairs(item, "assets", where);
        data.events.push_back(std::move(event));
    }
    return data;
}

const std::map<std::string, std::string>& ServerAppsflyerData::Refresh(const EventerArgs& pArgs) {
    // The values that do not change from event to event are worked out on the first call and kept.
    // Some keys differ from the batch in spelling: "deviceTimeZone" and "timestamp" here,
    // "deviceTimezone" and "timeStamp" there.
    if (mValues.empty()) {
        const std::string gameId = std::to_string(LumbraApp::Setting().game().GetGameId());
        const std::string version = std::to_string(LumbraApp::Setting().game().GetVersion());
        mValues = {{"appId", gameId},
                   {"userId", AdapterHub::AndroidAdapter().GetUDID()},
                   {"subGameId", gameId},
                   {"subGameVersion", version},
                   {"extraParameters", "[]"},
                   {"statistics", "[]"},
                   {"abGroup", "[]"},
                   {"specificationVersion", "1.0.0"},
                   {"deviceTimeZone", AdapterHub::AndroidAdapter().GetTimeZone()}};
    }
    std::string result;
    // Backslashes and double quotes are dropped, so {"a":"b"} is handed on as {a:b}. The result is
    // plain text and can no longer be parsed as JSON.
    for (char c : pArgs.originalResult) {
        if (c != '\\' && c != '"') {
            result += c;
        }
    }
    MiJSONObject dollar;
    dollar.Set("name", "dollar");
    dollar.Set("value", pArgs.coins);
    MiJSONObject coin;
    coin.Set("name", "coin");
    coin.Set("value", pArgs.tokens);
    mValues["eventName"] = pArgs.eventName;
    mValues["trigger"] = pArgs.trigger;
    mValues["originalResult"] = std::move(result);
    // Read again on each call, because the id may not be known yet when the map is first filled.
    mValues["appsflyerId"] = LumbraApp::SDK().GetAppsflyerId().value_or("");
    mValues["timestamp"] = std::to_string(NowMs());
    // The map holds only strings, so the list is written out as JSON text, joined by hand from two
    // serialised objects.
    mValues["assets"] = "[" + MiJSON::Serialize(dollar) + "," + MiJSON::Serialize(coin) + "]";
    // Returns a reference to the member itself, so the next call changes what the caller is
    // looking at.
    return mValues;
}

}  // namespace Vrel
