#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sdk::attribution {

// What the stand-in answers. The conversion data is the JSON text a real install would receive
// from the attribution network; by default the install came from a paid campaign.
struct AttributionSdkSettings {
    std::string ConversionData = R"({"af_status":"Non-organic","media_source":"stand-in"})";
};

// The callbacks the SDK delivers, as the SDK's callback interface has them.
struct ConversionListener {
    std::function<void(const std::string& conversionData)> onConversionDataSuccess;
    std::function<void(const std::string& error)> onConversionDataFail;
    std::function<void(const std::string& attributionData)> onAppOpenAttribution;
    std::function<void(const std::string& error)> onAppOpenAttributionFailure;
};

struct SentEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
    bool operator==(const SentEvent&) const = default;
};

// Stand-in for the install-attribution SDK: it keeps its device id, the customer user id and the
// events it is sent, and answers a start with the configured conversion data. One per process
// (engine::ProcessContext), like the SDK it stands for.
class AttributionSdk {
  public:
    static constexpr std::size_t kMaxKeptEvents = 1000;

    AttributionSdk();

    void Configure(AttributionSdkSettings settings) { mSettings = std::move(settings); }
    void SetDebugLog(bool enabled) { mDebugLog = enabled; }
    bool DebugLog() const { return mDebugLog; }

    void InitSdk(std::string devKey, std::string appId, ConversionListener listener);
    // Stops deliveries to the listener of InitSdk (its owner is going away).
    void ClearListener() { mListener = {}; }
    // Delivers the conversion data to the listener. A start before InitSdk, or with a developer key
    // that is not 22 letters and digits, delivers a conversion failure naming the reason.
    void StartSdk();
    bool Started() const { return mStarted; }

    const std::string& GetAppsFlyerId() const { return mDeviceId; }
    void SetCustomerUserId(std::string id) { mCustomerUserId = std::move(id); }
    const std::string& CustomerUserId() const { return mCustomerUserId; }

    // Keeps the latest kMaxKeptEvents events.
    void SendEvent(std::string name, std::vector<std::pair<std::string, std::string>> parameters);
    const std::deque<SentEvent>& SentEvents() const { return mSent; }

  private:
    AttributionSdkSettings mSettings;
    std::string mDeviceId;
    std::string mDevKey;
    std::string mAppId;
    std::string mCustomerUserId;
    ConversionListener mListener;
    bool mInitialised = false;
    bool mStarted = false;
    bool mDebugLog = false;
    std::deque<SentEvent> mSent;
};

}  // namespace sdk::attribution
