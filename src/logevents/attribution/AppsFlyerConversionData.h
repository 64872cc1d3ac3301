#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "logevents/attribution/IAttributionSdk.h"
#include "logevents/common/BrevonComponentBase.h"

namespace QuorexCloud {

// Conversion data as a map of its members, with "Original" → the text it came as.
using ConversionData = nlohmann::ordered_json;

// Receives the attribution SDK's callbacks on the session's persistent object, logs them and
// passes them on to its subscribers.
class AppsFlyerConversionData : public BrevonComponentBase, public IConversionDataListener {
  public:
    using BrevonComponentBase::BrevonComponentBase;
    ~AppsFlyerConversionData() override;

    template <class Argument>
    class Notification {
      public:
        using Handler = std::function<void(const Argument&)>;
        int Add(Handler handler) {
            mHandlers.emplace_back(mNext, std::move(handler));
            return mNext++;
        }
        void Remove(int handle) {
            std::erase_if(mHandlers, [handle](const auto& entry) { return entry.first == handle; });
        }
        // Every subscriber is called; one that throws is logged and does not stop the others.
        void Raise(const Argument& argument, const std::function<void(const std::exception&)>& failed) const;

      private:
        std::vector<std::pair<int, Handler>> mHandlers;
        int mNext = 1;
    };

    Notification<ConversionData> OnConversionDataSuccess;
    Notification<std::string> OnConversionDataFail;
    Notification<std::string> OnAppOpenAttribution;
    Notification<std::string> OnAppOpenAttributionFailure;

    // Stops the SDK's deliveries when this component goes.
    void ListenTo(std::shared_ptr<IAttributionSdk> sdk) { mSdk = std::move(sdk); }

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

    // The map a subscriber receives for `text`; text that is not a JSON object (or is nested
    // deeper than any conversion data) gives the map with only "Original".
    static ConversionData Parse(const std::string& text, std::string& error);

  private:
    std::shared_ptr<IAttributionSdk> mSdk;
};

template <class Argument>
void AppsFlyerConversionData::Notification<Argument>::Raise(
    const Argument& argument, const std::function<void(const std::exception&)>& failed) const {
    // A copy, so a handler may remove itself.
    const auto handlers = mHandlers;
    for (const auto& [handle, handler] : handlers) {
        try {
            handler(argument);
        } catch (const std::exception& error) {
            failed(error);
        }
    }
}

}  // namespace QuorexCloud
