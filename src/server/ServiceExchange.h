#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumbra::server {

// A verified request as a handler sees it: the route path without its leading "/", the query decoded
// in the order it arrived, and the body untouched.
struct ServiceRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
    std::string body;

    std::optional<std::string> QueryValue(std::string_view name) const;
};

// What a handler answers; the envelope around it (and its Timestamp) is added in one place.
struct ServiceReply {
    int httpStatus = 200;
    bool successful = true;
    std::string message;
    nlohmann::ordered_json data;

    static ServiceReply Ok(nlohmann::ordered_json data);
    // A well-formed request the service will not grant: HTTP 200 with IsSuccessful false.
    static ServiceReply Refused(std::string message);
    static ServiceReply BadRequest(std::string message);
    static ServiceReply Error(int httpStatus, std::string message);
};

// The reply envelope: Code, IsSuccessful, Message, Timestamp, Data, in that order.
std::string EnvelopeJson(const ServiceReply& reply, int64_t timestampMs);

// Splits a raw query string and percent-decodes its names and values ("+" reads as a blank, as in
// form encoding).
std::vector<std::pair<std::string, std::string>> DecodeQuery(std::string_view rawQuery);

}  // namespace lumbra::server
