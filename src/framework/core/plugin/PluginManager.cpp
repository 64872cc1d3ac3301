#include "framework/core/plugin/PluginManager.h"

#include "engine/core/Log.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/GameConst.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/plugin/AndroidNativeAdapter.h"
#include "framework/core/plugin/PluginMessageHandler.h"
#include "sdk/native/NativePlugin.h"

namespace Vrel {
namespace {

// The platform delivers a plug-in's message to the named object's method in a later frame on
// the main thread; the agent's own queue does the same here. Messages to anything else, or
// before the agent exists, have nowhere to go.
void Deliver(const std::string& pObject, const std::string& pMethod, const std::string& pMessage) {
    MonoManager* mono = ModuleHub::ExistingMono();
    MonoAgent* agent = mono ? mono->Agent() : nullptr;
    void (MonoAgent::*receiver)(const std::string&) = nullptr;
    if (pMethod == "OnReceiveAndroidData") {
        receiver = &MonoAgent::OnReceiveAndroidData;
    } else if (pMethod == "OnReceiveIosData") {
        receiver = &MonoAgent::OnReceiveIosData;
    }
    if (!agent || pObject != GameConst::kGoName || !receiver) {
        engine::Log::Warning("native message for " + pObject + "." + pMethod + " has no receiver; dropped");
        return;
    }
    agent->DelayCall([agent, receiver, pMessage] { (agent->*receiver)(pMessage); }, 0);
}

}  // namespace

void PluginManager::OnEvent(ModuleState state) {
    if (state != ModuleState::Init) {
        return;
    }
    RegisterNativeAdapters();
    mAdapter = &AdapterHub::AndroidAdapter();
    if (MonoAgent* agent = ModuleHub::Mono().Agent()) {
        const LuGameAction<std::string> android(&PluginMessageHandler::OnReceiveAndroidMessage);
        const LuGameAction<std::string> ios(&PluginMessageHandler::OnReceiveiOSMessage);
        agent->androidMessage.Remove(android);
        agent->androidMessage.Add(android);
        agent->iosMessage.Remove(ios);
        agent->iosMessage.Add(ios);
    } else {
        TLogger::Error(MonoManager::kNotReady);  // made before the agent: messages have no way in
    }
    sdk::NativePlugin::Current().SetReceiver(&Deliver);
}

DefaultNativeAdapter& PluginManager::adapter() {
    if (!mAdapter) {
        mAdapter = &AdapterHub::AndroidAdapter();
    }
    return *mAdapter;
}

}  // namespace Vrel
