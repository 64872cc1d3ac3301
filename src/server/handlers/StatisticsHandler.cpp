/*
 * Takes a batch of statistic events, checks it in full and hands it to the store.
 * ReadStatisticBatch and its helper report faults as std::invalid_argument, and
 * HandleStatisticsBatch maps each outcome to an HTTP status and an errorCode: 0 for stored, 1 for
 * a faulty request, 2 for a database failure. Parsing and checking finish before StoreBatch is
 * called, so one bad event rejects the whole batch.
 */
#include "engine/core/Log.h"
#include "server/handlers/Handlers.h"
#include "server/handlers/JsonFields.h"

namespace lumbra::server {
namespace {

constexpr size_t kMaxRequestIdLength = 64;
constexpr size_t kMaxBatchEvents = 1000;

std::string StatisticsReplyJson(int errorCode, const std::string& message) {
    nlohmann::ordered_json reply;
    reply["errorCode"] = errorCode;
    reply["message"] = message;
    return reply.dump();
}

// Turns the FieldError result into an exception so that callers can read members in a straight
// line. An absent value becomes the empty string, so callers that need a value must test for
// empty.
std::string StatisticsText(const nlohmann::json& object, const char* name) {
    auto value = OptionalString(object, name);
    if (auto* error = std::get_if<FieldError>(&value)) {
        throw std::invalid_argument(error->message);
    }
    return std::get<std::optional<std::string>>(value).value_or("");
}

StatisticBatch ReadStatisticBatch(const nlohmann::json& body, const std::string& text, int64_t nowMs) {
    if (!body.is_object()) {
        throw std::invalid_argument("body must be a JSON object");
    }
    StatisticBatch batch;
    batch.requestId = StatisticsText(body, "requestId");
    if (batch.requestId.empty() || batch.requestId.size() > kMaxRequestIdLength) {
        throw std::invalid_argument(
            "member \"requestId\" must be a non-empty string of at most 64 characters");
    }
    batch.appId = StatisticsText(body, "appId");
    batch.userId = StatisticsText(body, "userId");
    // The request text is kept as received, next to the events read from it.
    batch.body = text;
    batch.receivedAt = nowMs;
    const auto events = body.find("events");
    if (events == body.end() || !events->is_array()) {
        throw std::invalid_argument("member \"events\" must be a list");
    }
    // Checked before the loop, so an oversized list is refused without reading its events.
    if (events->size() > kMaxBatchEvents) {
        throw std::invalid_argument("member \"events\" holds more than " + std::to_string(kMaxBatchEvents) +
                                    " events");
    }
    for (size_t index = 0; index < events->size(); ++index) {
        const nlohmann::json& item = (*events)[index];
        const std::string where = "events[" + std::to_string(index) + "]: ";
        if (!item.is_object()) {
            throw std::invalid_argument(where + "not a JSON object");
        }
        // Faults inside one event are caught here only to put its position in front. A third event
        // without a name gives: events[2]: member "eventName" is required.
        try {
            StatisticEvent event;
            event.eventName = StatisticsText(item, "eventName");
            auto stamp = OptionalInteger(item, "timeStamp");
            if (auto* error = std::get_if<FieldError>(&stamp)) {
                throw std::invalid_argument(error->message);
            }
            // An event without a time stamp is accepted with 0; only the name is required.
            event.timeStamp = std::get<std::optional<int64_t>>(stamp).value_or(0);
            event.trigger = StatisticsText(item, "trigger");
            event.originalResult = StatisticsText(item, "originalResult");
            if (event.eventName.empty()) {
                throw std::invalid_argument("member \"eventName\" is required");
            }
            batch.events.push_back(std::move(event));
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(where + error.what());
        }
    }
    return batch;
}

}  // namespace

// The statistics reporter reads only "errorCode": 0 takes the batch off the device, anything else
// keeps it there for a later attempt, so a batch the store could not take answers non-zero.
StatisticsReply HandleStatisticsBatch(const std::string& body, StatisticsStore& store, int64_t nowMs) {
    auto parsed = ParseBody(body);
    if (auto* error = std::get_if<FieldError>(&parsed)) {
        return {400, StatisticsReplyJson(1, error->message)};
    }
    try {
        // The batch is built as the argument, so a fault in it throws before the store is entered.
        store.StoreBatch(ReadStatisticBatch(std::get<nlohmann::json>(parsed), body, nowMs));
    } catch (const std::invalid_argument& error) {
        return {400, StatisticsReplyJson(1, error.what())};
    } catch (const DatabaseError& error) {
        // The database's own message goes to the log, while the client gets a fixed text.
        engine::Log::Error(std::string("statistics batch: could not store it: ") + error.what());
        return {500, StatisticsReplyJson(2, "the batch could not be stored")};
    }
    return {200, StatisticsReplyJson(0, "")};
}

}  // namespace lumbra::server
