#pragma once

#include <string>
#include <string_view>

#include "framework/core/json/MiJSON.h"
#include "framework/core/plugin/PluginCmd.h"

namespace Vrel {

// Decodes the messages the native plug-in posts to the agent. They come from outside the
// program: a message that does not parse, is not an object, has no usable "cmd" or carries a
// member of the wrong kind is logged, naming what was wrong, and dropped.
class PluginMessageHandler {
  public:
    static constexpr std::string_view kParseDataError = "TT____Parse OC/Android Data ERROR ";
    static constexpr std::string_view kParseCmdError = "TT___Parse CMD Error ";

    // The message used in place of one that cannot be read: {"cmd": 0, "result": ""}.
    static MiJSONObject Empty();
    static MiJSONObject GetData(std::string_view pData);
    // "cmd" as a decimal integer, given as a number or as text; None when it is missing or
    // cannot be read.
    static PluginCmd ParseCmd(const MiJSONObject& pData);

    static void OnReceiveAndroidMessage(const std::string& pData);
    static void OnReceiveiOSMessage(const std::string& pData);
};

}  // namespace Vrel
