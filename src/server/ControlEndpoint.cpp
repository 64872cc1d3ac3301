/*
 * Recognises control paths and turns a control request into either a change to the fault injector
 * or an immediate lottery draw. HandleControl is the gate: it checks permission, caller address
 * and path before it looks at the method or the body, then passes draws to DrawNow and new faults
 * to ParseAndSetFault. Both helpers parse without exceptions and answer bad input with an error
 * reply, so malformed JSON never gets as far as the injector or the lottery store.
 */
#include "server/ControlEndpoint.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace lumbra::server {
namespace {

constexpr std::string_view kControlPrefix = "/__control/";
constexpr std::string_view kFaultsPath = "/__control/faults";
constexpr std::string_view kDrawPath = "/__control/draw";
constexpr uint64_t kMaxDelayMs = 10 * 60 * 1000;

// Checks each optional member in turn and fills a local FaultSpec; an absent member keeps the
// default that FaultSpec gives it. The injector is touched only at the end, so a rejected body
// leaves the existing faults as they were.
ServiceReply ParseAndSetFault(const std::string& body, FaultInjector& faults) {
    // With exceptions switched off, a syntax error yields a discarded value, which the next check
    // turns into a 400.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return ServiceReply::BadRequest("fault must be a JSON object");
    }
    const auto path = json.find("path");
    if (path == json.end() || !path->is_string() || path->get<std::string>().empty()) {
        return ServiceReply::BadRequest("fault needs a \"path\"");
    }
    FaultSpec fault;
    if (const auto delay = json.find("delayMs"); delay != json.end()) {
        if (!delay->is_number_unsigned()) {
            return ServiceReply::BadRequest("\"delayMs\" must be a non-negative integer");
        }
        // The cap is applied while the value is still unsigned 64-bit, before it becomes a signed
        // duration: 900000 is stored as 600000, and a huge number cannot turn negative.
        fault.delay = std::chrono::milliseconds(std::min<uint64_t>(delay->get<uint64_t>(), kMaxDelayMs));
    }
    if (const auto status = json.find("status"); status != json.end()) {
        if (!status->is_number_integer() || status->get<int64_t>() < 100 || status->get<int64_t>() > 599) {
            return ServiceReply::BadRequest("\"status\" must be an HTTP status 100-599");
        }
        fault.status = status->get<int>();
    }
    if (const auto kind = json.find("body"); kind != json.end()) {
        // A value that is not a string becomes empty text, which matches none of the three words
        // and is refused below.
        const std::string text = kind->is_string() ? kind->get<std::string>() : std::string();
        if (text == "garbage") {
            fault.body = FaultSpec::Body::Garbage;
        } else if (text == "empty") {
            fault.body = FaultSpec::Body::Empty;
        } else if (text != "normal") {
            return ServiceReply::BadRequest("\"body\" must be \"normal\", \"garbage\" or \"empty\"");
        }
    }
    if (const auto drop = json.find("drop"); drop != json.end()) {
        if (!drop->is_boolean()) {
            return ServiceReply::BadRequest("\"drop\" must be true or false");
        }
        fault.dropConnection = drop->get<bool>();
    }
    if (const auto times = json.find("times"); times != json.end()) {
        if (!times->is_number_integer() || times->get<int64_t>() < 1) {
            return ServiceReply::BadRequest("\"times\" must be a positive integer");
        }
        // Capped before narrowing, so a large count still fits in an int.
        fault.times = static_cast<int>(std::min<int64_t>(times->get<int64_t>(), 1'000'000'000));
    }
    faults.Set(path->get<std::string>(), fault);
    return ServiceReply::Ok(nullptr);
}

}  // namespace

bool IsControlPath(const std::string& path) {
    return path.starts_with(kControlPrefix);
}

bool IsLoopbackAddress(const std::string& address) {
    return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

ServiceReply DrawNow(const std::string& method, const std::string& body, LotteryStore& lottery,
                     int64_t nowMs) {
    if (method != "POST") {
        return ServiceReply::Error(405, "use POST");
    }
    const auto json = nlohmann::json::parse(body, nullptr, false);
    // The iterator may be dereferenced only after the tests below have shown that the body is an
    // object holding this member.
    const auto name = json.is_object() ? json.find("name") : json.end();
    if (json.is_discarded() || !json.is_object() || name == json.end() || !name->is_string()) {
        return ServiceReply::BadRequest("a draw needs {\"name\": \"daily\" or \"week\"}");
    }
    if (!lottery.DrawNow(name->get<std::string>(), nowMs)) {
        return ServiceReply::BadRequest("no lotto is named \"" + name->get<std::string>() + "\"");
    }
    return ServiceReply::Ok(nullptr);
}

ServiceReply HandleControl(const std::string& path, const std::string& method,
                           const std::string& remoteAddress, const std::string& body, FaultInjector& faults,
                           LotteryStore& lottery, int64_t nowMs) {
    // All three refusals share one 404, so a caller cannot tell a disabled endpoint from an
    // unknown path.
    if (!faults.Allowed() || !IsLoopbackAddress(remoteAddress) ||
        (path != kFaultsPath && path != kDrawPath)) {
        return ServiceReply::Error(404, "no endpoint " + path);
    }
    if (path == kDrawPath) {
        return DrawNow(method, body, lottery, nowMs);
    }
    if (method == "POST") {
        return ParseAndSetFault(body, faults);
    }
    if (method == "DELETE") {
        faults.Clear();
        return ServiceReply::Ok(nullptr);
    }
    return ServiceReply::Error(405, "use POST or DELETE");
}

}  // namespace lumbra::server
