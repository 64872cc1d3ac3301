/*
 * Turns text posted by the native side into a command and, for one command, an effect. A message
 * passes through GetData, which gives a JSON object, and then ParseCmd, which gives its code. Bad
 * input is logged and replaced by the Empty message or PluginCmd::None, so the handlers need no
 * error path of their own for it.
 */
#include "framework/core/plugin/PluginMessageHandler.h"

#include <charconv>
#include <cstdint>

#include "engine/core/Log.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/plugin/PluginManager.h"

namespace Vrel {
namespace {

// Outside text is quoted in the log only so far: a flood of bytes is not worth a flood of log.
constexpr std::size_t kQuotedLimit = 256;

std::string Quoted(std::string_view text) {
    if (text.size() <= kQuotedLimit) {
        return std::string(text);
    }
    // 300 bytes of input give the first 256 followed by "... (300 bytes)", so the log still tells
    // the full size.
    return std::string(text.substr(0, kQuotedLimit)) + "... (" + std::to_string(text.size()) + " bytes)";
}

const char* KindOf(const MiJSONValue& value) {
    if (value.IsNone()) {
        return "null";
    }
    if (value.Is<bool>()) {
        return "a boolean";
    }
    if (value.Is<float>() || value.Is<double>()) {
        return "a number with a fraction";
    }
    if (value.Is<MiJSONValue::Array>()) {
        return "an array";
    }
    if (value.Is<MiJSONValue::Object>()) {
        return "an object";
    }
    if (value.Is<std::string>()) {
        return "text";
    }
    // Reached by elimination: a kind without a test above would be reported as a whole number.
    return "a whole number";
}

// The text of an integer, or the description of why there is none.
bool IntegerText(const MiJSONValue& value, std::string& text) {
    if (const auto* number = value.As<std::int64_t>()) {
        text = std::to_string(*number);
    } else if (const auto* large = value.As<std::uint64_t>()) {
        // Integers held as unsigned become text too, so the one range check in ParseCmd covers
        // numbers and strings alike.
        text = std::to_string(*large);
    } else if (const auto* given = value.As<std::string>()) {
        text = *given;
    } else {
        text = std::string("\"cmd\" is ") + KindOf(value) + ", not an integer";
        return false;
    }
    return true;
}

}  // namespace

MiJSONObject PluginMessageHandler::Empty() {
    MiJSONObject empty;
    empty.Set("cmd", static_cast<int>(PluginCmd::None));
    empty.Set("result", "");
    return empty;
}

MiJSONObject PluginMessageHandler::GetData(std::string_view pData) {
    MiJSONValue parsed = MiJSON::Deserialize(pData);
    if (parsed.IsNone()) {
        engine::Log::Error(std::string(kParseDataError) + Quoted(pData));
        return Empty();
    }
    if (auto* object = parsed.As<MiJSONValue::Object>()) {
        return std::move(*object);
    }
    engine::Log::Error(std::string(kParseDataError) + "a message is a JSON object, this is " +
                       KindOf(parsed) + ": " + Quoted(pData));
    return Empty();
}

PluginCmd PluginMessageHandler::ParseCmd(const MiJSONObject& pData) {
    const MiJSONValue* cmd = pData.Find("cmd");
    if (!cmd) {
        engine::Log::Error(std::string(kParseCmdError) + "the message has no \"cmd\"");
        return PluginCmd::None;
    }
    std::string text;
    if (!IntegerText(*cmd, text)) {
        engine::Log::Error(std::string(kParseCmdError) + text);
        return PluginCmd::None;
    }
    int code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    // Tested before the malformed case, so that 3000000000, all digits but too large for a 32-bit
    // int, is reported as out of range.
    if (error == std::errc::result_out_of_range) {
        engine::Log::Error(std::string(kParseCmdError) + "\"cmd\" " + Quoted(text) + " is out of range");
        return PluginCmd::None;
    }
    // from_chars stops at the first character it cannot use: "12abc" yields 12 with end at the
    // "a", and comparing end with the end of the text rejects it. It skips neither leading spaces
    // nor a "+", so those fail as well.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        engine::Log::Error(std::string(kParseCmdError) + "\"cmd\" \"" + Quoted(text) +
                           "\" is not a decimal integer");
        return PluginCmd::None;
    }
    // The code is not matched against the enumerators, so callers must compare it with the
    // commands they handle.
    return static_cast<PluginCmd>(code);
}

void PluginMessageHandler::OnReceiveAndroidMessage(const std::string& pData) {
    const MiJSONObject data = GetData(pData);
    // An unreadable message arrives as Empty, whose "cmd" is None: it was logged once by GetData
    // and ends here.
    if (ParseCmd(data) != PluginCmd::Idfa) {
        return;
    }
    const MiJSONValue* gaid = data.Find("gaid");
    const std::string* id = gaid ? gaid->As<std::string>() : nullptr;
    if (!id) {
        engine::Log::Error(std::string("TT___Native message of cmd 2 ") +
                           (gaid ? std::string("has a \"gaid\" that is ") + KindOf(*gaid) + ", not text"
                                 : std::string("has no \"gaid\"")) +
                           "; dropped");
        return;
    }
    ModuleHub::Plugin().SetIdfa(*id);
}

void PluginMessageHandler::OnReceiveiOSMessage(const std::string& pData) {
    // The result is dropped: on this path a message has no effect beyond the logging of one that
    // cannot be read.
    ParseCmd(GetData(pData));
}

}  // namespace Vrel
