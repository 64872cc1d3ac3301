// libFuzzer target for the native plug-in's messages: any text handed to the Android receiver
// must be decoded or dropped without a crash, an escaping exception or a sanitizer report, and
// an advertising-id message that reads must leave exactly its id with the adapter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/plugin/PluginManager.h"
#include "framework/core/plugin/PluginMessageHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input runs as a program of its own would: in a fresh process context.
    engine::ProcessContext context;
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // What the message should leave, read the plain way.
    std::string expected;
    const Vrel::MiJSONValue parsed = Vrel::MiJSON::Deserialize(text);
    if (const auto* object = parsed.As<Vrel::MiJSONValue::Object>()) {
        const Vrel::MiJSONValue* cmd = object->Find("cmd");
        const Vrel::MiJSONValue* gaid = object->Find("gaid");
        const bool idfa = cmd && ((cmd->As<std::int64_t>() && *cmd->As<std::int64_t>() == 2) ||
                                  (cmd->As<std::string>() && *cmd->As<std::string>() == "2"));
        if (idfa && gaid && gaid->As<std::string>()) {
            expected = *gaid->As<std::string>();
        }
    }

    Vrel::PluginMessageHandler::OnReceiveAndroidMessage(text);
    Vrel::PluginMessageHandler::OnReceiveiOSMessage(text);
    if (!expected.empty() && Vrel::ModuleHub::Plugin().GetIdfa() != expected) {
        std::abort();
    }
    return 0;
}
