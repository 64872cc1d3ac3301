/*
 * Gives static access to the device id provider held by the current process context, and names the
 * platform chosen at compile time.
 */
#include "logevents/common/BrevonApplication.h"

#include "engine/core/ProcessContext.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace QuorexCloud {

DeviceIdProvider& BrevonApplication::Provider() {
    return engine::ProcessContext::Current().Get<DeviceIdProvider>();
}

void BrevonApplication::SetAdvertisingIdSource(DeviceIdProvider::AdvertisingIdSource source) {
    Provider().SetAdvertisingIdSource(std::move(source));
}

engine::Task<std::string> BrevonApplication::GetDeviceId() {
    return Provider().GetDeviceId();
}

// TARGET_OS_IPHONE comes from TargetConditionals.h; without that include the test would read as 0
// and an iOS build would answer "Mac".
std::string BrevonApplication::PlatfromName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "Mac";
#endif
#elif defined(_WIN32)
    return "Windows";
#else
    return "Others";
#endif
}

}  // namespace QuorexCloud
