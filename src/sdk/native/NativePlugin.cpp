/*
 * Answers the native plug-in's static methods on a desktop. CallStatic is the way in: it checks
 * the class, records the call if asked, takes a scripted answer or dispatches by name to
 * DeviceUtil or LumbraTool, and last posts a scripted message. Messages reach the receiver through
 * SendMessage on the same call stack, so the receiver runs before the caller has its answer. The
 * machine's facts and the uuid are made on first need and then kept in the object.
 */
#include "sdk/native/NativePlugin.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/crypto/Uuid.h"
#include "sdk/native/AppIdentity.h"

namespace sdk {
namespace {

std::string Signature(std::string_view className, std::string_view method) {
    return std::string(className) + "." + std::string(method);
}

// Checks the arguments against the method's declared kinds.
template <class... Kinds>
void Expect(std::string_view className, std::string_view method, std::span<const NativeValue> arguments) {
    constexpr std::size_t count = sizeof...(Kinds);
    // The count is compared first because the fold below indexes the span; after a mismatch it
    // reads no further. Kinds must match exactly: an int32 is not widened where an int64 is
    // declared.
    bool fits = arguments.size() == count;
    if (fits) {
        std::size_t index = 0;
        ((fits = fits && std::holds_alternative<Kinds>(arguments[index++])), ...);
    }
    if (!fits) {
        throw NativeError(Signature(className, method) + ": expects " + std::to_string(count) +
                          " argument(s) of its declared kinds, got " + std::to_string(arguments.size()));
    }
}

}  // namespace

NativePlugin& NativePlugin::Current() {
    return engine::ProcessContext::Current().Get<NativePlugin>();
}

bool NativePlugin::HasClass(std::string_view pClassName) const {
    return pClassName == kDeviceUtil || pClassName == kLumbraTool;
}

NativeValue NativePlugin::CallStatic(std::string_view pClassName, std::string_view pMethod,
                                     std::span<const NativeValue> pArguments) {
    if (!HasClass(pClassName)) {
        throw NativeError("no native class " + std::string(pClassName));
    }
    // Recorded before the method name and arguments are checked, so a call that ends in a
    // NativeError for either is listed too; one for an unknown class is not.
    if (mRecordCalls) {
        mCalls.push_back(
            Call{std::string(pClassName), std::string(pMethod), {pArguments.begin(), pArguments.end()}});
    }
    const Key key{std::string(pClassName), std::string(pMethod)};
    const auto scriptedMessage = mMessages.find(key);
    // Starts as the empty kind and stays so for a GetGAID whose message is scripted but whose
    // answer is not.
    NativeValue answer;
    // A scripted answer replaces the whole method: its name and arguments are not checked, and it
    // posts no message of its own.
    if (const auto scripted = mAnswers.find(key); scripted != mAnswers.end()) {
        answer = scripted->second;
    } else if (pClassName == kDeviceUtil) {
        // The real method runs unless a scripted message stands in for what it would post.
        if (pMethod != "GetGAID" || scriptedMessage == mMessages.end()) {
            answer = DeviceUtil(pMethod, pArguments);
        }
    } else {
        answer = LumbraTool(pMethod, pArguments);
    }
    // Comes after the method, so a method that throws posts no scripted message.
    if (scriptedMessage != mMessages.end()) {
        SendMessage(std::string(kReceiverObject), std::string(kAndroidReceiver), scriptedMessage->second);
    }
    return answer;
}

NativeValue NativePlugin::DeviceUtil(std::string_view pMethod, std::span<const NativeValue> pArguments) {
    // No method of this class takes arguments. The check precedes the name tests, so an unknown
    // method called with arguments is reported for its arguments.
    Expect<>(kDeviceUtil, pMethod, pArguments);
    // Whichever method is called first pays for reading the machine, even one that uses no fact.
    const DeviceFacts& facts = Facts();
    if (pMethod == "GetLanguage") {
        return facts.language;
    }
    if (pMethod == "GetGAID") {
        // The platform looks the id up on a worker and posts it; a desktop has none to give.
        SendMessage(std::string(kReceiverObject), std::string(kAndroidReceiver),
                    R"({"cmd":2,"gaid":")" + std::string(kNoAdvertisingId) + R"("})");
        return {};
    }
    if (pMethod == "GetBundleID") {
        // The explicit string is needed: NativeValue has no string_view alternative, and a view
        // does not convert to std::string implicitly.
        return std::string(AppIdentity::kBundleId);
    }
    if (pMethod == "GetTimeZone") {
        return facts.timeZone;
    }
    if (pMethod == "GetVersionName") {
        return std::string(AppIdentity::kVersionName);
    }
    if (pMethod == "GetVersionCode") {
        return AppIdentity::kVersionCode;
    }
    if (pMethod == "GetAndroidId") {
        // The first 16 of the id's 40 digits; an empty id stays empty.
        return facts.deviceId.substr(0, 16);
    }
    if (pMethod == "GetMacAddress") {
        return facts.macAddress;
    }
    if (pMethod == "GetUUID") {
        return InstallUuid();
    }
    if (pMethod == "StartLocation") {
        // Empty text rather than the empty kind, because NativeClass::CallStatic<std::string>
        // throws on a result that holds no string.
        return std::string();  // a desktop has no location service
    }
    throw NativeError("no native method " + Signature(kDeviceUtil, pMethod));
}

NativeValue NativePlugin::LumbraTool(std::string_view pMethod, std::span<const NativeValue> pArguments) {
    if (pMethod == "OpenEmail") {
        Expect<std::string, std::string>(kLumbraTool, pMethod, pArguments);
        engine::Log::Info("native plug-in: no mail program on this desktop; a mail to " +
                          std::get<std::string>(pArguments[0]) + " was not opened");
        return {};
    }
    if (pMethod == "ShakePhone") {
        // A duration or count passed as a plain int in the first place is an int32 and is refused.
        Expect<std::int64_t, std::int32_t>(kLumbraTool, pMethod, pArguments);
        return {};  // a desktop has nothing to vibrate
    }
    throw NativeError("no native method " + Signature(kLumbraTool, pMethod));
}

// A fresh id for this run of the plug-in, as the platform's UUID call gives; the application
// keeps the first one it stores.
const std::string& NativePlugin::InstallUuid() {
    if (mUuid.empty()) {
        // Kept in memory only, so repeated GetUUID calls on this object agree.
        mUuid = engine::NewUuidV4();
    }
    return mUuid;
}

void NativePlugin::SendMessage(const std::string& pObject, const std::string& pMethod,
                               const std::string& pMessage) {
    if (!mReceiver) {
        engine::Log::Warning("native plug-in: no receiver for " + pObject + "." + pMethod +
                             "; message dropped");
        return;
    }
    // Calls a copy, so a receiver that installs another one through SetReceiver does not destroy
    // the function that is running.
    const Receiver receiver = mReceiver;
    receiver(pObject, pMethod, pMessage);
}

const DeviceFacts& NativePlugin::Facts() {
    // Facts given through SetFacts beforehand keep the machine from being read at all.
    if (!mFacts) {
        mFacts = ReadDeviceFacts(MachineSources());
    }
    return *mFacts;
}

engine::NetworkReachability NativePlugin::Reachability() const {
    return mReachability ? *mReachability : engine::CurrentNetworkReachability();
}

void NativePlugin::Script(std::string_view pClassName, std::string_view pMethod, NativeValue pAnswer) {
    // Scripting the same method again replaces its earlier answer. The names are not checked here.
    mAnswers[Key{std::string(pClassName), std::string(pMethod)}] = std::move(pAnswer);
}

void NativePlugin::ScriptMessage(std::string_view pClassName, std::string_view pMethod,
                                 std::string pMessage) {
    mMessages[Key{std::string(pClassName), std::string(pMethod)}] = std::move(pMessage);
}

}  // namespace sdk
