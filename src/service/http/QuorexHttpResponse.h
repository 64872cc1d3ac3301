#pragma once

#include <cstdint>
#include <limits>
#include <optional>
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
    // time zone or daylight-saving time on the device does not shift the service time. None when
    // the reply's time stamp is outside the sane window (ServiceClock::IsSaneTimestamp).
    std::optional<std::int64_t> DeltaTimestamp() const {
        if (!ServiceClock::IsSaneTimestamp(Timestamp)) {
            return std::nullopt;
        }
        return Timestamp - ServiceClock::UtcNowMilliseconds();
    }
};

// A time stamp of any JSON number: a fraction is cut off and a value past 64 bits is pinned to the
// nearest end, so 1e300 reads as a (far from sane) time instead of an undefined conversion.
inline std::int64_t PinnedTimestamp(const Json& number) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        return value > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(value);
    }
    if (number.is_number_integer()) {
        return number.get<std::int64_t>();
    }
    if (number.is_number_float()) {
        const double value = number.get<double>();
        constexpr double kTwoTo63 = 9223372036854775808.0;
        if (value != value) {
            return kMin;
        }
        if (value >= kTwoTo63) {
            return kMax;
        }
        if (value <= -kTwoTo63) {
            return kMin;
        }
        return static_cast<std::int64_t>(value);
    }
    throw std::invalid_argument("Timestamp: expected a number, found " + std::string(number.type_name()));
}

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
    if (const auto found = json.find("Timestamp"); found != json.end() && !found->is_null()) {
        value.Timestamp = PinnedTimestamp(*found);
    }
    ReadField(json, "Data", value.Data);
}

}  // namespace QuorexCloud
