#pragma once

#include <cstdint>
#include <string>

#include "service/json/JsonFields.h"
#include "service/session/ServiceClock.h"

namespace QuorexCloud {

// The envelope of every service reply. After the gateway has looked at a reply, Code is 200 for
// a successful HTTP exchange, the HTTP status for any other reply and -1 when none was obtained.
template <class T>
struct QuorexHttpResponse {
    int Code = 0;
    bool IsSuccessful = false;
    std::string Message;
    std::int64_t Timestamp = 0;  // the service's clock, Unix milliseconds
    T Data{};

    // How far the service's clock is ahead of ours. Taken against true UTC so that a change of
    // time zone or daylight-saving time on the device does not shift the service time.
    std::int64_t DeltaTimestamp() const { return Timestamp - ServiceClock::UtcNowMilliseconds(); }
};

template <class T>
void to_json(Json& json, const QuorexHttpResponse<T>& value) {
    json = Json::object();
    json["Code"] = value.Code;
    json["IsSuccessful"] = value.IsSuccessful;
    json["Message"] = StringOrNull(value.Message);
    json["Timestamp"] = value.Timestamp;
    json["Data"] = value.Data;
}

template <class T>
void from_json(const Json& json, QuorexHttpResponse<T>& value) {
    ReadField(json, "Code", value.Code);
    ReadField(json, "IsSuccessful", value.IsSuccessful);
    ReadField(json, "Message", value.Message);
    ReadField(json, "Timestamp", value.Timestamp);
    ReadField(json, "Data", value.Data);
}

}  // namespace QuorexCloud
