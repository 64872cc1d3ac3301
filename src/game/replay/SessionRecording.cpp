/*
 * Turns a session recording into text and back, one JSON object per line: a header, then the
 * frames in which something happened, then an optional end. The writing functions each return a
 * finished line, newline included, and leave the file to their caller. ReadRecording walks the
 * file line by line and hands the pieces to the Read helpers, which throw plain messages that it
 * wraps with the file, line and frame. Writer and reader share no schema, so a key or word changed
 * on one side must change on the other. Digests are carried as text and not compared with the
 * entries here.
 */
#include "game/replay/SessionRecording.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "engine/crypto/Base64.h"

namespace lumbra {
namespace {

using Json = nlohmann::json;
using engine::InputKind;
using engine::KeyValueStore;

// These words are part of the file format and serve both directions: InputName looks up the word
// for a kind, ReadInputs the kind for a word. Changing a word makes ReadInputs reject recordings
// that hold the old one as an unknown kind.
constexpr std::array<std::pair<InputKind, const char*>, 9> kInputNames{{
    {InputKind::PointerDown, "down"},
    {InputKind::PointerMove, "move"},
    {InputKind::PointerUp, "up"},
    {InputKind::Focus, "focus"},
    {InputKind::Blur, "blur"},
    {InputKind::Pause, "pause"},
    {InputKind::Resume, "resume"},
    {InputKind::Quit, "quit"},
    {InputKind::Screen, "screen"},
}};

// Used for reading only. The writer takes its words from engine::WebErrorName, so the two must
// agree letter for letter, or ReadReply turns down a reply that AppendReply wrote.
constexpr std::array<std::pair<engine::WebError, const char*>, 6> kErrorNames{{
    {engine::WebError::None, "none"},
    {engine::WebError::ConnectFailed, "connect failed"},
    {engine::WebError::TimedOut, "timed out"},
    {engine::WebError::Cancelled, "cancelled"},
    {engine::WebError::TooLarge, "too large"},
    {engine::WebError::Other, "other"},
}};

// The inputs that carry two numbers: a pointer's position, a screen's width and height.
bool HasPosition(InputKind kind) {
    // Both writers and ReadInputs ask this one question, so it decides the shape of an input:
    // three items for these kinds, the name alone for the others. Moving a kind from one group to
    // the other changes the format.
    return kind == InputKind::PointerDown || kind == InputKind::PointerMove || kind == InputKind::PointerUp ||
           kind == InputKind::Screen;
}

// A screen of at least one pixel each way and at most what any display has.
bool GoodScreen(double width, double height) {
    // Both ends are allowed: 1 by 65536 passes, 0.5 by 800 does not. The error texts in ReadInputs
    // and ReadHeader spell the limits out and have to be changed along with this number.
    constexpr double kLargest = 65536;
    return width >= 1 && height >= 1 && width <= kLargest && height <= kLargest;
}

// The indent of -1 gives the compact form on a single line, and a line break inside a text is
// written as an escape. That is what lets ReadRecording split the file at newlines.
std::string Dump(const Json& value) {
    // Keys and texts come from the store and the service: bytes that are not UTF-8 are replaced
    // rather than stopping the recording (values and bodies are Base64 and never affected).
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const char* InputName(InputKind kind) {
    for (const auto& [known, text] : kInputNames) {
        if (known == kind) {
            return text;
        }
    }
    return "down";
}

// The tree form of the list, used for the end line; AppendInputs writes the same list as text for
// frame lines. ReadInputs parses both, so the two must keep the same shape.
Json InputsJson(const std::vector<engine::InputRecord>& inputs) {
    Json list = Json::array();
    for (const engine::InputRecord& input : inputs) {
        const char* name = InputName(input.kind);
        list.push_back(HasPosition(input.kind) ? Json::array({name, input.position.x, input.position.y})
                                               : Json::array({name}));
    }
    return list;
}

// A text as the JSON writer writes it. Digests, Base64, names and most addresses, headers and
// messages are printable ASCII with nothing to escape, and are copied; the writer itself takes
// the rest (escapes, UTF-8, bytes that are not UTF-8), so every text comes out as it would.
void AppendText(std::string& out, std::string_view text) {
    // An empty text counts as plain and comes out as two quotes. One character outside the range,
    // such as a quote or a tab, sends the whole text through Dump, not just that character.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
        out += Dump(Json(std::string(text)));
        return;
    }
    out += '"';
    out.append(text);
    out += '"';
}

void AppendInputs(std::string& out, const std::vector<engine::InputRecord>& inputs) {
    out += '[';
    for (const engine::InputRecord& input : inputs) {
        // Compares addresses to find the first element, so the loop variable must stay a
        // reference; a copy would never match and the list would open with a comma. On an empty
        // list the body does not run, so front() is not called.
        if (&input != &inputs.front()) {
            out += ',';
        }
        out += '[';
        AppendText(out, InputName(input.kind));
        if (HasPosition(input.kind)) {
            out += ',';
            // Numbers go through the JSON writer because std::to_string prints a fixed six
            // decimals: 0.0000004 would become 0.000000.
            out += Dump(Json(input.position.x));
            out += ',';
            out += Dump(Json(input.position.y));
        }
        out += ']';
    }
    out += ']';
}

// A reply's keys in the order the JSON writer sorts them.
void AppendReply(std::string& out, const engine::RecordedReply& reply) {
    // The body goes out as Base64, so arbitrary bytes survive the trip through JSON text;
    // ReadReply decodes it. The frame number is left out, since the line around the reply already
    // carries it as "f".
    out += "{\"body\":";
    AppendText(out, engine::Base64Encode(reply.response.body));
    out += ",\"error\":";
    AppendText(out, engine::WebErrorName(reply.response.error));
    out += ",\"headers\":[";
    for (const engine::WebHeader& header : reply.response.headers) {
        if (&header != &reply.response.headers.front()) {
            out += ',';
        }
        out += '[';
        AppendText(out, header.name);
        out += ',';
        AppendText(out, header.value);
        out += ']';
    }
    out += "],\"message\":";
    AppendText(out, reply.response.errorMessage);
    out += ",\"method\":";
    AppendText(out, engine::WebMethodName(reply.method));
    out += ",\"seq\":";
    out += std::to_string(reply.sequence);
    out += ",\"status\":";
    out += std::to_string(reply.response.statusCode);
    out += ",\"url\":";
    AppendText(out, reply.url);
    out += '}';
}

// Each entry becomes [key, letter, value], in the order given. An Int and a Float both write the
// entry's number and differ only by the letter, so the letter is what restores the kind in
// ReadEntries.
Json EntriesJson(const std::vector<KeyValueStore::Entry>& entries) {
    Json list = Json::array();
    for (const KeyValueStore::Entry& entry : entries) {
        switch (entry.kind) {
            case KeyValueStore::ValueKind::Int:
                list.push_back(Json::array({entry.key, "i", entry.number}));
                break;
            case KeyValueStore::ValueKind::Float:
                list.push_back(Json::array({entry.key, "f", entry.number}));
                break;
            case KeyValueStore::ValueKind::String:
                list.push_back(Json::array({entry.key, "s", engine::Base64Encode(entry.bytes)}));
                break;
            // The format has no letter for this kind, so such an entry is left out of the list
            // without a message.
            case KeyValueStore::ValueKind::Other:
                break;
        }
    }
    return list;
}

// Reading: every helper throws a plain message; the reader adds the file, line and frame.
const Json& Field(const Json& object, const char* name) {
    // A key that is present with a null value passes; the header's "seed" relies on that. The
    // reference returned points into the object, so the parsed line must outlive it.
    if (!object.is_object() || !object.contains(name)) {
        throw std::runtime_error(std::string("\"") + name + "\" is missing");
    }
    return object.at(name);
}

template <class T>
T Get(const Json& object, const char* name) {
    // Fetched outside the try so that a missing key keeps its own message; only a failed
    // conversion is reported as the wrong type. Library exceptions are turned into plain ones
    // here.
    const Json& value = Field(object, name);
    try {
        return value.get<T>();
    } catch (const Json::exception&) {
        throw std::runtime_error(std::string("\"") + name + "\" has the wrong type");
    }
}

std::string FromBase64(const std::string& text, const char* what) {
    const engine::CryptoResult decoded = engine::Base64Decode(text);
    if (!decoded) {
        throw std::runtime_error(std::string(what) + " is not Base64: " + decoded.error());
    }
    return engine::ToString(decoded.bytes());
}

// Takes the list from a frame line or from the end line. One bad item fails the whole list, and
// the message gives its index counted from 0, so the third item is "input 2".
std::vector<engine::InputRecord> ReadInputs(const Json& list) {
    if (!list.is_array()) {
        throw std::runtime_error("\"in\" is not a list");
    }
    std::vector<engine::InputRecord> inputs;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        const std::string place = "input " + std::to_string(i);
        if (!item.is_array() || item.empty() || !item[0].is_string()) {
            throw std::runtime_error(place + " is not [name, ...]");
        }
        const std::string name = item[0].get<std::string>();
        engine::InputRecord input;
        bool known = false;
        for (const auto& [kind, text] : kInputNames) {
            if (name == text) {
                input.kind = kind;
                known = true;
            }
        }
        if (!known) {
            throw std::runtime_error(place + " has an unknown kind \"" + name + "\"");
        }
        // Kinds with a position need exactly three items, two of them numbers. For the other kinds
        // only the name is looked at.
        if (HasPosition(input.kind)) {
            const char* what = input.kind == InputKind::Screen ? "a width and a height" : "x and y";
            if (item.size() != 3 || !item[1].is_number() || !item[2].is_number()) {
                throw std::runtime_error(place + " (" + name + ") needs " + what);
            }
            if (input.kind == InputKind::Screen &&
                !GoodScreen(item[1].get<double>(), item[2].get<double>())) {
                throw std::runtime_error(place + " (screen) is not a size from 1 to 65536 pixels each way");
            }
            input.position = {item[1].get<float>(), item[2].get<float>()};
        }
        inputs.push_back(input);
    }
    return inputs;
}

// The reverse of EntriesJson. Letter and value type are checked together, so ["a","i",7] is read
// as an Int, while ["a","s",7] is refused because "s" needs a Base64 string.
std::vector<KeyValueStore::Entry> ReadEntries(const Json& list, const char* what) {
    if (!list.is_array()) {
        throw std::runtime_error(std::string("\"") + what + "\" is not a list");
    }
    std::vector<KeyValueStore::Entry> entries;
    for (const Json& item : list) {
        if (!item.is_array() || item.size() != 3 || !item[0].is_string() || !item[1].is_string()) {
            throw std::runtime_error(std::string("an entry of \"") + what + "\" is not [key, kind, value]");
        }
        KeyValueStore::Entry entry;
        entry.key = item[0].get<std::string>();
        const std::string kind = item[1].get<std::string>();
        const std::string place = std::string("entry \"") + entry.key + "\" of \"" + what + "\"";
        if (kind == "s" && item[2].is_string()) {
            entry.kind = KeyValueStore::ValueKind::String;
            entry.bytes = FromBase64(item[2].get<std::string>(), place.c_str());
        } else if ((kind == "i" || kind == "f") && item[2].is_number_integer()) {
            entry.kind = kind == "i" ? KeyValueStore::ValueKind::Int : KeyValueStore::ValueKind::Float;
            entry.number = item[2].get<std::int64_t>();
        } else {
            throw std::runtime_error(place + " has a bad kind or value");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

engine::RecordedReply ReadReply(const Json& item, std::int64_t frame) {
    engine::RecordedReply reply;
    // The frame comes from the enclosing line, since the reply's own JSON does not hold it. The
    // sequence is read next so that the messages further down can say which reply is bad.
    reply.frame = frame;
    reply.sequence = Get<std::uint64_t>(item, "seq");
    const std::string method = Get<std::string>(item, "method");
    if (method == "GET") {
        reply.method = engine::WebMethod::Get;
    } else if (method == "POST") {
        reply.method = engine::WebMethod::Post;
    } else if (method == "PUT") {
        reply.method = engine::WebMethod::Put;
    } else {
        throw std::runtime_error("reply " + std::to_string(reply.sequence) + " has an unknown method \"" +
                                 method + "\"");
    }
    reply.url = Get<std::string>(item, "url");
    reply.response.statusCode = Get<long>(item, "status");
    const Json& headers = Field(item, "headers");
    if (!headers.is_array()) {
        throw std::runtime_error("reply " + std::to_string(reply.sequence) + ": \"headers\" is not a list");
    }
    for (const Json& header : headers) {
        if (!header.is_array() || header.size() != 2 || !header[0].is_string() || !header[1].is_string()) {
            throw std::runtime_error("reply " + std::to_string(reply.sequence) +
                                     ": a header is not [name, value]");
        }
        reply.response.headers.emplace_back(header[0].get<std::string>(), header[1].get<std::string>());
    }
    reply.response.body = FromBase64(Get<std::string>(item, "body"), "a reply's \"body\"");
    const std::string error = Get<std::string>(item, "error");
    bool known = false;
    for (const auto& [kind, text] : kErrorNames) {
        if (error == text) {
            reply.response.error = kind;
            known = true;
        }
    }
    if (!known) {
        throw std::runtime_error("reply " + std::to_string(reply.sequence) + " has an unknown error \"" +
                                 error + "\"");
    }
    reply.response.errorMessage = Get<std::string>(item, "message");
    return reply;
}

RecordingHeader ReadHeader(const Json& line) {
    // Format first, then version, then the rest: a file of another sort is told apart from a
    // recording of another version, and neither is reported as having some field missing. A
    // version 2 file stops at the version check.
    if (!line.is_object() || !line.contains("format") || line.at("format") != RecordingHeader::kFormat) {
        throw std::runtime_error(std::string("not a recording: the first line does not name the format \"") +
                                 RecordingHeader::kFormat + "\"");
    }
    RecordingHeader header;
    header.version = Get<int>(line, "version");
    if (header.version != RecordingHeader::kVersion) {
        throw std::runtime_error("recording format version " + std::to_string(header.version) +
                                 " is not supported; this build reads version " +
                                 std::to_string(RecordingHeader::kVersion) + " only");
    }
    header.build = Get<std::string>(line, "build");
    // The key must be there, but null is a valid value and leaves the seed unset. HeaderLine
    // writes null for a session without one, so an absent seed differs from a seed of 0.
    if (const Json& seed = Field(line, "seed"); !seed.is_null()) {
        header.seed = Get<std::uint64_t>(line, "seed");
    }
    header.autoplay = Get<bool>(line, "autoplay");
    header.declineAds = Get<bool>(line, "declineAds");
    header.startMs = Get<std::int64_t>(line, "startMs");
    header.frameSeconds = Get<double>(line, "frameSeconds");
    // Zero is refused here, though a single frame's "dt" may be 0. This value stands in for each
    // frame line that has no "dt".
    if (!(header.frameSeconds > 0)) {
        throw std::runtime_error("\"frameSeconds\" must be above 0");
    }
    const Json& screen = Field(line, "screen");
    if (!screen.is_array() || screen.size() != 2 || !screen[0].is_number() || !screen[1].is_number() ||
        !GoodScreen(screen[0].get<double>(), screen[1].get<double>())) {
        throw std::runtime_error("\"screen\" is not [width, height] from 1 to 65536 pixels each way");
    }
    header.screen = {screen[0].get<float>(), screen[1].get<float>()};
    const Json& settings = Field(line, "settings");
    // Every setting is required, an empty one included. A new setting therefore needs a line here
    // and one in SettingsJson, and recordings written before it would fail to load unless the
    // version moves on.
    RecordedSettings& s = header.settings;
    s.appId = Get<std::string>(settings, "appId");
    s.attributionKey = Get<std::string>(settings, "attributionKey");
    s.attributionConversionData = Get<std::string>(settings, "attributionConversionData");
    s.socialLoginAppId = Get<std::string>(settings, "socialLoginAppId");
    s.serviceUrl = Get<std::string>(settings, "serviceUrl");
    s.sandboxUrl = Get<std::string>(settings, "sandboxUrl");
    s.webLoginUrl = Get<std::string>(settings, "webLoginUrl");
    s.deepLinkUrl = Get<std::string>(settings, "deepLinkUrl");
    s.statisticsUrl = Get<std::string>(settings, "statisticsUrl");
    header.tablesDigest = Get<std::string>(line, "tablesDigest");
    header.player = ReadEntries(Field(line, "player"), "player");
    header.playerDigest = Get<std::string>(line, "playerDigest");
    return header;
}

Json SettingsJson(const RecordedSettings& s) {
    // The JSON library makes an object of a brace list when each item is a pair that starts with a
    // string. An item of another shape would turn the whole value into an array.
    return {{"appId", s.appId},
            {"attributionKey", s.attributionKey},
            {"attributionConversionData", s.attributionConversionData},
            {"socialLoginAppId", s.socialLoginAppId},
            {"serviceUrl", s.serviceUrl},
            {"sandboxUrl", s.sandboxUrl},
            {"webLoginUrl", s.webLoginUrl},
            {"deepLinkUrl", s.deepLinkUrl},
            {"statisticsUrl", s.statisticsUrl}};
}

}  // namespace

std::string EntriesText(const std::vector<KeyValueStore::Entry>& entries) {
    return Dump(EntriesJson(entries)) + "\n";
}

std::string SettingsText(const RecordedSettings& settings) {
    return Dump(SettingsJson(settings)) + "\n";
}

std::string HeaderLine(const RecordingHeader& header) {
    Json line = {
        {"format", RecordingHeader::kFormat},
        {"version", header.version},
        {"build", header.build},
        {"seed", header.seed ? Json(*header.seed) : Json(nullptr)},
        {"autoplay", header.autoplay},
        {"declineAds", header.declineAds},
        {"startMs", header.startMs},
        {"frameSeconds", header.frameSeconds},
        {"screen", Json::array({header.screen.x, header.screen.y})},
        {"settings", SettingsJson(header.settings)},
        {"tablesDigest", header.tablesDigest},
        {"player", EntriesJson(header.player)},
        {"playerDigest", header.playerDigest},
    };
    return Dump(line) + "\n";
}

std::string FrameLine(const RecordedFrame& frame, double defaultSeconds) {
    // Written every second a session plays, most with replies: built as text, in the JSON
    // writer's own form (its keys in order, no spaces), since building the JSON tree first cost
    // more than everything else the recording does with a reply.
    std::string line = "{";
    // The optional keys before "f" bring a trailing comma and those after it a leading one. As "f"
    // is always written, the commas come out right in every combination: frame 7 with only a focus
    // input gives {"f":7,"in":[["focus"]]}.
    if (frame.digest) {
        line += "\"digest\":";
        AppendText(line, *frame.digest);
        line += ',';
    }
    // Left out only on exact equality. ReadRecording fills the gap with the header's frameSeconds,
    // so defaultSeconds must be that same value, or the omitted times read back wrong.
    if (frame.seconds != defaultSeconds) {
        line += "\"dt\":";
        line += Dump(Json(frame.seconds));
        line += ',';
    }
    line += "\"f\":";
    line += std::to_string(frame.frame);
    if (!frame.inputs.empty()) {
        line += ",\"in\":";
        AppendInputs(line, frame.inputs);
    }
    if (!frame.replies.empty()) {
        line += ",\"web\":[";
        for (const engine::RecordedReply& reply : frame.replies) {
            if (&reply != &frame.replies.front()) {
                line += ',';
            }
            AppendReply(line, reply);
        }
        line += ']';
    }
    line += "}\n";
    return line;
}

std::string EndLine(const RecordingEnd& end) {
    // Unlike in a frame line, "in" is written even when empty, because the reader requires it
    // here. The key "end" is what marks the line, and it takes the place of "f".
    return Dump(Json{{"end", end.frame},
                     {"in", InputsJson(end.inputs)},
                     {"digest", end.digest},
                     {"state", EntriesJson(end.state)}}) +
           "\n";
}

Recording ReadRecording(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw RecordingError("recording " + file.string() + " cannot be opened");
    }
    Recording recording;
    std::string text;
    std::size_t lineNumber = 0;
    std::int64_t lastFrame = 0;
    bool sawHeader = false;
    while (std::getline(in, text)) {
        ++lineNumber;
        // getline reaches the end of the file only when the last line has no newline. Such a line
        // is dropped without being parsed, so {"f":9} without its newline is lost although it is
        // valid JSON: the newline is the proof that a line was written in full.
        const bool complete = !in.eof();
        const std::string where = "recording " + file.string() + " line " + std::to_string(lineNumber);
        if (!complete) {
            // Cut by a crash: the frame being written is lost, the ones before it stand.
            if (!sawHeader) {
                throw RecordingError(where + ": the header is cut short");
            }
            recording.cutNote =
                where + " is cut short after frame " + std::to_string(lastFrame) + "; replaying to there";
            break;
        }
        if (recording.end) {
            throw RecordingError(where + ": text after the end of the session");
        }
        Json line;
        try {
            line = Json::parse(text);
        } catch (const Json::exception&) {
            throw RecordingError(where +
                                 (sawHeader ? " (after frame " + std::to_string(lastFrame) + ")" : "") +
                                 ": not a JSON object");
        }
        try {
            if (!sawHeader) {
                recording.header = ReadHeader(line);
                sawHeader = true;
                continue;
            }
            // Tested before the frame fields are read, as an end line has no "f" and would fail as
            // a frame. The loop goes on afterwards so that a further complete line, even a blank
            // one, is reported.
            if (line.is_object() && line.contains("end")) {
                RecordingEnd end;
                end.frame = Get<std::int64_t>(line, "end");
                end.inputs = ReadInputs(Field(line, "in"));
                end.digest = Get<std::string>(line, "digest");
                end.state = ReadEntries(Field(line, "state"), "state");
                // The end may share the number of the last listed frame or lie beyond it: after
                // frame 580 an end at 600 means that frames 581 to 600 had nothing to record.
                if (end.frame < lastFrame) {
                    throw std::runtime_error("the end comes before frame " + std::to_string(lastFrame));
                }
                recording.end = std::move(end);
                continue;
            }
            RecordedFrame frame;
            frame.frame = Get<std::int64_t>(line, "f");
            // Numbers must rise strictly, and lastFrame starts at 0, so the first listed frame is
            // 1 or later. After 5, a 9 is accepted and a second 5 is not; the skipped 6 to 8 are
            // the frames that went without a line.
            if (frame.frame <= lastFrame) {
                throw std::runtime_error("frame " + std::to_string(frame.frame) + " does not follow frame " +
                                         std::to_string(lastFrame));
            }
            lastFrame = frame.frame;
            frame.seconds = line.contains("dt") ? Get<double>(line, "dt") : recording.header.frameSeconds;
            if (!(frame.seconds >= 0)) {
                throw std::runtime_error("\"dt\" must not be below 0");
            }
            if (line.contains("in")) {
                frame.inputs = ReadInputs(line.at("in"));
            }
            if (line.contains("web")) {
                const Json& web = line.at("web");
                if (!web.is_array()) {
                    throw std::runtime_error("\"web\" is not a list");
                }
                for (const Json& item : web) {
                    frame.replies.push_back(ReadReply(item, frame.frame));
                }
            }
            if (line.contains("digest")) {
                frame.digest = Get<std::string>(line, "digest");
            }
            recording.frames.push_back(std::move(frame));
        } catch (const RecordingError&) {
            // RecordingError is itself a std::exception, so it has to be caught before the general
            // handler, which would put the place in front of its text a second time.
            throw;
        } catch (const std::exception& error) {
            // Names the line's own frame when "f" can be read, and otherwise the last good one: a
            // bad "dt" in frame 120 says "(frame 120)", a line without "f" after it says "(after
            // frame 120)". A header error gets neither.
            std::string place = where;
            if (sawHeader && line.is_object() && line.contains("f") && line.at("f").is_number_integer()) {
                place += " (frame " + std::to_string(line.at("f").get<std::int64_t>()) + ")";
            } else if (sawHeader) {
                place += " (after frame " + std::to_string(lastFrame) + ")";
            }
            throw RecordingError(place + ": " + error.what());
        }
    }
    // Only a file without a single byte gets here, since a first line either supplies the header
    // or throws.
    if (!sawHeader) {
        throw RecordingError("recording " + file.string() + " is empty");
    }
    return recording;
}

}  // namespace lumbra
