/*
 * Takes a batch of events, stores the well-formed ones up to the upload limit and answers the ids
 * to be sent again. ReadEvent validates one record at a time, so one bad record does not spoil the
 * batch. The accepted events then go to the store in a single call, and if that fails their ids
 * join the answer.
 */
#include "engine/core/Log.h"
#include "server/handlers/Handlers.h"
#include "server/handlers/JsonFields.h"

namespace lumbra::server {
namespace {

constexpr size_t kMaxIdLength = 64;

// Turns one array element into a StoredEvent or the first error found. "Id" and "EventName" are
// required; the other members may be absent or null but must have the right type when given. The
// receive time is the server's own, separate from the two times the client reports.
std::variant<StoredEvent, FieldError> ReadEvent(const nlohmann::json& item, int64_t nowMs) {
    if (!item.is_object()) {
        return FieldError{"not a JSON object"};
    }
    StoredEvent event;
    event.receivedAt = nowMs;
    for (auto [name, target] : {std::pair{"AppId", &event.appId}, std::pair{"AccountId", &event.accountId}}) {
        auto value = OptionalString(item, name);
        if (auto* error = std::get_if<FieldError>(&value)) {
            return *error;
        }
        *target = std::get<std::optional<std::string>>(value);
    }
    auto id = OptionalString(item, "Id");
    auto name = OptionalString(item, "EventName");
    auto parameters = OptionalString(item, "ParametersJson");
    auto eventTime = OptionalInteger(item, "EventTime");
    auto localTime = OptionalInteger(item, "LocalTime");
    for (const auto* error : {std::get_if<FieldError>(&id), std::get_if<FieldError>(&name),
                              std::get_if<FieldError>(&parameters)}) {
        if (error) {
            return *error;
        }
    }
    for (const auto* error : {std::get_if<FieldError>(&eventTime), std::get_if<FieldError>(&localTime)}) {
        if (error) {
            return *error;
        }
    }
    const auto& idText = std::get<std::optional<std::string>>(id);
    // An id of 64 passes and one of 65 makes the whole record malformed.
    if (!idText || idText->empty() || idText->size() > kMaxIdLength) {
        return FieldError{"member \"Id\" must be a non-empty string of at most 64 characters"};
    }
    const auto& nameText = std::get<std::optional<std::string>>(name);
    if (!nameText || nameText->empty()) {
        return FieldError{"member \"EventName\" is required"};
    }
    event.id = *idText;
    event.eventName = *nameText;
    // Missing parameters are stored as an empty JSON object and missing times as 0. Parameter text
    // that was sent is stored as it came, without being parsed here.
    event.parametersJson = std::get<std::optional<std::string>>(parameters).value_or("{}");
    event.eventTime = std::get<std::optional<int64_t>>(eventTime).value_or(0);
    event.localTime = std::get<std::optional<int64_t>>(localTime).value_or(0);
    return event;
}

}  // namespace

// Answers the ids the client must keep and send again: events beyond what one upload may store,
// or a whole batch the store could not take. A malformed record is dropped (sending it again
// would not mend it). The drops are logged as one line per upload, naming the first one, so that a
// single request cannot flood the log.
ServiceReply HandleLogEvent(const ServiceRequest& request, ServiceContext& context) {
    auto parsed = ParseBody(request.body);
    if (auto* error = std::get_if<FieldError>(&parsed)) {
        return ServiceReply::BadRequest(error->message);
    }
    const auto& body = std::get<nlohmann::json>(parsed);
    if (!body.is_array()) {
        return ServiceReply::BadRequest("body must be a JSON array of events");
    }
    std::vector<StoredEvent> accepted;
    // An explicit array makes the answer [] when nothing has to be sent again.
    nlohmann::ordered_json keep = nlohmann::ordered_json::array();
    size_t dropped = 0;
    std::string firstDrop;
    for (size_t index = 0; index < body.size(); ++index) {
        // Each record is validated before the limit is looked at, so a malformed one past the
        // limit is dropped as well and its id is not asked for again.
        auto event = ReadEvent(body[index], context.nowMs);
        if (auto* error = std::get_if<FieldError>(&event)) {
            if (dropped++ == 0) {
                firstDrop = "record " + std::to_string(index) + ": " + error->message;
            }
            continue;
        }
        // Only accepted events count towards the limit. With a limit of 2 and the records A,
        // malformed, B, C, the first pass accepts A and B, drops one and puts C in keep.
        if (accepted.size() < context.maxEventsPerUpload) {
            accepted.push_back(std::move(std::get<StoredEvent>(event)));
        } else {
            keep.push_back(std::get<StoredEvent>(event).id);
        }
    }
    if (dropped > 0) {
        engine::Log::Warning("event upload: dropped " + std::to_string(dropped) + " of " +
                             std::to_string(body.size()) + " records, the first " + firstDrop);
    }
    try {
        context.store.StoreEvents(accepted);
    } catch (const DatabaseError& error) {
        engine::Log::Error(std::string("event upload: could not store the batch: ") + error.what());
        // The failure is still answered with Ok, and the client learns of it only through the ids.
        // In the example above the answer becomes C, A, B, as the ids over the limit were added
        // first.
        for (const StoredEvent& event : accepted) {
            keep.push_back(event.id);
        }
    }
    return ServiceReply::Ok(std::move(keep));
}

}  // namespace lumbra::server
