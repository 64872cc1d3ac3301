#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/web/NetworkReachability.h"
#include "sdk/native/DeviceFacts.h"
#include "sdk/native/NativeValue.h"

namespace sdk {

// The desktop stand-in of the application's native plug-in ("com.lumbra.plugin.DeviceUtil" and
// "com.lumbra.plugin.LumbraTool"): static methods answered with this machine's facts, and
// messages posted back to the application's receiver object, as the platform's plug-in does.
// Tests script answers and messages per method and read the calls made. One per process
// (reached through the process context); main thread only.
class NativePlugin {
  public:
    static constexpr std::string_view kDeviceUtil = "com.lumbra.plugin.DeviceUtil";
    static constexpr std::string_view kLumbraTool = "com.lumbra.plugin.LumbraTool";
    // Where the plug-in posts its messages: the application's agent object and its receiver.
    static constexpr std::string_view kReceiverObject = "[Nuvrel]";
    static constexpr std::string_view kAndroidReceiver = "OnReceiveAndroidData";
    // What the platform hands out when no advertising id may be used.
    static constexpr std::string_view kNoAdvertisingId = "00000000-0000-0000-0000-000000000000";

    static NativePlugin& Current();

    struct Call {
        std::string className;
        std::string method;
        std::vector<NativeValue> arguments;
    };
    // Gets (object, method, message) for each message the plug-in posts.
    using Receiver = std::function<void(const std::string&, const std::string&, const std::string&)>;

    bool HasClass(std::string_view pClassName) const;
    // Raises NativeError for an unknown class or method or arguments of the wrong kinds.
    NativeValue CallStatic(std::string_view pClassName, std::string_view pMethod,
                           std::span<const NativeValue> pArguments = {});

    void SetReceiver(Receiver pReceiver) { mReceiver = std::move(pReceiver); }
    // Posts a message to the receiver; with none installed it is logged and dropped.
    void SendMessage(const std::string& pObject, const std::string& pMethod, const std::string& pMessage);

    // The machine's facts, read on first use.
    const DeviceFacts& Facts();
    engine::NetworkReachability Reachability() const;

    // For tests: a method answers this instead of the real fact; a message is posted when the
    // method is called (in place of the one it posts itself, if any); the facts and the network
    // state are replaced; every call is recorded.
    void Script(std::string_view pClassName, std::string_view pMethod, NativeValue pAnswer);
    void ScriptMessage(std::string_view pClassName, std::string_view pMethod, std::string pMessage);
    void SetFacts(DeviceFacts pFacts) { mFacts = std::move(pFacts); }
    void SetReachability(engine::NetworkReachability pReachability) { mReachability = pReachability; }
    void RecordCalls(bool pRecord) { mRecordCalls = pRecord; }
    const std::vector<Call>& Calls() const { return mCalls; }

  private:
    using Key = std::pair<std::string, std::string>;
    NativeValue DeviceUtil(std::string_view pMethod, std::span<const NativeValue> pArguments);
    NativeValue LumbraTool(std::string_view pMethod, std::span<const NativeValue> pArguments);
    const std::string& InstallUuid();

    Receiver mReceiver;
    std::optional<DeviceFacts> mFacts;
    std::optional<engine::NetworkReachability> mReachability;
    std::string mUuid;
    std::map<Key, NativeValue> mAnswers;
    std::map<Key, std::string> mMessages;
    bool mRecordCalls = false;
    std::vector<Call> mCalls;
};

}  // namespace sdk
