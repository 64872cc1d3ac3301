/*
 * Requires FrameLine to return, byte for byte, the line that the JSON library would write for the
 * same frame. A table of frames, from one that holds nothing but its number to one with all parts
 * at once, goes through both, with the same default frame time. LineFromJson is the reference
 * side, and Reply and AllBytes only build input for the table. Nothing is shared between the
 * cases, so one can be added without touching the others.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/crypto/Base64.h"
#include "game/replay/SessionRecording.h"

namespace lumbra {
namespace {

using Json = nlohmann::json;

// The frame line as the JSON writer builds it: recordings written that way must read the same,
// so the line the recorder writes has to match it byte for byte.
std::string LineFromJson(const RecordedFrame& frame, double defaultSeconds) {
    // The library keeps object keys sorted, so the order of the assignments below has no effect:
    // the text runs "digest", "dt", "f", "in", "web", whatever was added first.
    Json line = {{"f", frame.frame}};
    // An exact comparison of doubles: with a default of 1/60 a frame of exactly 1/60 gets no "dt",
    // while 0.1 and even 0.0 are written out.
    if (frame.seconds != defaultSeconds) {
        line["dt"] = frame.seconds;
    }
    if (!frame.inputs.empty()) {
        // Indexed by the numeric value of the input kind, so the names must stand in the order of
        // the enumerators. A kind inserted in the middle would shift the names after it.
        constexpr const char* kNames[] = {"down",  "move",   "up",   "focus", "blur",
                                          "pause", "resume", "quit", "screen"};
        Json inputs = Json::array();
        for (const engine::InputRecord& input : frame.inputs) {
            const char* name = kNames[static_cast<int>(input.kind)];
            // These four kinds carry a position, giving ["down",x,y]; the others are an array of
            // the name alone, as in ["focus"].
            const bool position = input.kind == engine::InputKind::PointerDown ||
                                  input.kind == engine::InputKind::PointerMove ||
                                  input.kind == engine::InputKind::PointerUp ||
                                  input.kind == engine::InputKind::Screen;
            inputs.push_back(position ? Json::array({name, input.position.x, input.position.y})
                                      : Json::array({name}));
        }
        line["in"] = inputs;
    }
    if (!frame.replies.empty()) {
        Json replies = Json::array();
        for (const engine::RecordedReply& reply : frame.replies) {
            Json headers = Json::array();
            for (const engine::WebHeader& header : reply.response.headers) {
                headers.push_back(Json::array({header.name, header.value}));
            }
            // The body may hold bytes that are not text, so it goes in as Base64; put in directly,
            // its invalid UTF-8 would be replaced and lost. The other texts are written as they
            // are.
            replies.push_back({{"seq", reply.sequence},
                               {"method", std::string(engine::WebMethodName(reply.method))},
                               {"url", reply.url},
                               {"status", reply.response.statusCode},
                               {"headers", headers},
                               {"body", engine::Base64Encode(reply.response.body)},
                               {"error", std::string(engine::WebErrorName(reply.response.error))},
                               {"message", reply.response.errorMessage}});
        }
        line["web"] = replies;
    }
    if (frame.digest) {
        line["digest"] = *frame.digest;
    }
    // An indent of -1 keeps the line free of breaks, and the false leaves UTF-8 unescaped. The
    // replace handler puts U+FFFD where bytes are not UTF-8; the default handler would throw on
    // them.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The defaults describe a reply that arrived without an error; a failed one passes its error and
// message.
engine::RecordedReply Reply(std::uint64_t sequence, engine::WebMethod method, std::string url, long status,
                            std::vector<engine::WebHeader> headers, std::string body,
                            engine::WebError error = engine::WebError::None, std::string message = "") {
    engine::RecordedReply reply;
    reply.sequence = sequence;
    reply.method = method;
    reply.url = std::move(url);
    reply.response.statusCode = status;
    reply.response.headers = std::move(headers);
    reply.response.body = std::move(body);
    reply.response.error = error;
    reply.response.errorMessage = std::move(message);
    return reply;
}

std::string AllBytes() {
    std::string bytes;
    // The counter is an int because an 8-bit one would wrap before it reached 256 and the loop
    // would not end. 256 is 85 * 3 + 1, so the Base64 of these bytes also ends in padding.
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    return bytes;
}

TEST(FrameLine, IsTheJsonWritersLineForEveryKindOfFrame) {
    constexpr double kFrameSeconds = 1.0 / 60.0;
    const std::string digest(64, 'a');
    const engine::RecordedReply plain =
        Reply(7, engine::WebMethod::Get, "http://127.0.0.1:8080/api/v1/player?id=3&x=y", 200,
              {{"Content-Type", "application/json"}, {"X-Request-Id", "42"}}, R"({"balance":1000})");
    // Texts that need escapes, UTF-8, bytes that are not UTF-8 (the writer replaces them), and a
    // body of every byte.
    const engine::RecordedReply odd =
        Reply(std::numeric_limits<std::uint64_t>::max(), engine::WebMethod::Post,
              "http://127.0.0.1/p\xC3\xA4th/\"q\"\\", 503,
              {{"X-Quote", "a \"b\" \\c"},
               {"X-Control", std::string("\t\n\r\b\f\x01\x1f\x7f", 8)},
               {"X-Utf8", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
               {"X-Broken", "a\xC3(b\xFF\xFE\x80z"},
               {"", ""}},
              AllBytes(), engine::WebError::Other, "line one\nline \"two\"\x02");
    // No headers and an empty body: the line must still hold "headers":[] and "body":"" rather
    // than leave them out.
    const engine::RecordedReply failed = Reply(9, engine::WebMethod::Put, "http://127.0.0.1:1/", 0, {}, "",
                                               engine::WebError::TimedOut, "timed out after 10 s");

    engine::InputRecord down;
    down.kind = engine::InputKind::PointerDown;
    // Floats are widened to double before printing, so 0.1f has to come out as 0.10000000149011612
    // and not as 0.1.
    down.position = {0.1f, 1279.999f};
    engine::InputRecord move;
    move.kind = engine::InputKind::PointerMove;
    // A negative number, and one small enough to be printed with an exponent.
    move.position = {-3.5f, 1e-7f};
    engine::InputRecord screen;
    screen.kind = engine::InputKind::Screen;
    // Whole numbers in a float still print with a fraction: 720.0, not 720.
    screen.position = {720, 1280};
    engine::InputRecord quit;
    quit.kind = engine::InputKind::Quit;
    engine::InputRecord focus;
    focus.kind = engine::InputKind::Focus;

    // The text is printed when the case fails, since the two lines alone do not say which frame
    // was meant.
    struct Case {
        const char* what;
        RecordedFrame frame;
    };
    // Most cases change one part of a plain frame, so a failure points at that part. The largest
    // 64-bit frame number shows that it is not passed through a double, which could not hold it
    // exactly.
    const std::vector<Case> cases{
        {"nothing but the frame", {600, kFrameSeconds, {}, {}, std::nullopt}},
        {"a changed digest", {60, kFrameSeconds, {}, {}, digest}},
        {"other real seconds", {61, 0.1, {}, {}, std::nullopt}},
        {"no real seconds", {62, 0.0, {}, {}, std::nullopt}},
        {"a long pause", {63, 12345.678901234, {}, {}, digest}},
        {"inputs", {64, kFrameSeconds, {down, move, screen, focus, quit}, {}, std::nullopt}},
        {"one reply", {65, kFrameSeconds, {}, {plain}, std::nullopt}},
        {"odd texts and bytes", {66, kFrameSeconds, {}, {odd}, std::nullopt}},
        {"a failed reply", {67, kFrameSeconds, {}, {failed}, std::nullopt}},
        {"everything at once",
         {std::numeric_limits<std::int64_t>::max(), 0.25, {quit, down}, {plain, odd, failed}, digest}},
        {"a digest with a quote", {120, kFrameSeconds, {}, {plain}, std::string("ab\"c\\")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameLine(c.frame, kFrameSeconds), LineFromJson(c.frame, kFrameSeconds)) << c.what;
    }
}

}  // namespace
}  // namespace lumbra
