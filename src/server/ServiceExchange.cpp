/*
 * Decodes query strings into name and value pairs for handlers, builds replies, and writes them as
 * the JSON envelope. Handlers choose a reply through the factory functions, and EnvelopeJson adds
 * the timestamp it is given. Malformed query text is not rejected: whatever cannot be decoded
 * passes through literally.
 */
#include "server/ServiceExchange.h"

#include <algorithm>

#include "engine/core/HexDigit.h"

namespace lumbra::server {
namespace {

// Works in a single pass over the input, so decoded characters are not decoded again: "%2B" yields
// a plus sign, not a blank. A "%" without two hex digits after it is kept as it stands, as in
// "100%".
std::string PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && engine::HexDigitValue(text[i + 1]) >= 0 &&
                   engine::HexDigitValue(text[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(engine::HexDigitValue(text[i + 1]) * 16 +
                                                engine::HexDigitValue(text[i + 2])));
            // Skips the two digits; the loop's own increment passes the "%".
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

}  // namespace

// With duplicate names the first one wins. A name present without a value gives an empty string,
// which differs from the empty optional for an absent name.
std::optional<std::string> ServiceRequest::QueryValue(std::string_view name) const {
    for (const auto& [key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

ServiceReply ServiceReply::Ok(nlohmann::ordered_json data) {
    return ServiceReply{200, true, {}, std::move(data)};
}

ServiceReply ServiceReply::Refused(std::string message) {
    return ServiceReply{200, false, std::move(message), nullptr};
}

ServiceReply ServiceReply::BadRequest(std::string message) {
    return Error(400, std::move(message));
}

ServiceReply ServiceReply::Error(int httpStatus, std::string message) {
    return ServiceReply{httpStatus, false, std::move(message), nullptr};
}

std::string EnvelopeJson(const ServiceReply& reply, int64_t timestampMs) {
    nlohmann::ordered_json envelope;
    envelope["Code"] = reply.httpStatus;
    envelope["IsSuccessful"] = reply.successful;
    // An empty message is sent as JSON null, not as "".
    envelope["Message"] =
        reply.message.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(reply.message);
    envelope["Timestamp"] = timestampMs;
    envelope["Data"] = reply.data;
    // Replace, not throw, on bad UTF-8: a stored value must never stop the service from answering.
    return envelope.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<std::pair<std::string, std::string>> DecodeQuery(std::string_view rawQuery) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start < rawQuery.size()) {
        // Without a further "&" find returns npos, which the minimum turns into the end of the
        // text.
        const size_t end = std::min(rawQuery.find('&', start), rawQuery.size());
        const std::string_view piece = rawQuery.substr(start, end - start);
        // Splitting comes before decoding, so an encoded "%26" or "%3D" stays inside its value.
        // "a=1&&b&c=x=y" gives a with "1", b with an empty value and c with "x=y"; the empty piece
        // is dropped.
        if (!piece.empty()) {
            const size_t equals = piece.find('=');
            pairs.emplace_back(
                PercentDecode(piece.substr(0, equals)),
                equals == std::string_view::npos ? std::string() : PercentDecode(piece.substr(equals + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

}  // namespace lumbra::server
