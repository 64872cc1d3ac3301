/*
 * Relays the SDK's four callbacks: each one is logged where its handler says so and then raised on
 * the matching notification, with a subscriber's exception turned into an error line. Only
 * conversion data is transformed on the way, by Parse, which reports trouble through its error
 * text instead of throwing. The destructor ends the link that ListenTo recorded.
 */
#include "logevents/attribution/AppsFlyerConversionData.h"

#include <cstddef>
#include <stdexcept>

#include "logevents/common/JsonDepth.h"

namespace QuorexCloud {
namespace {

// Conversion data is a flat map: text nested deeper is refused before it is parsed.
constexpr std::size_t kMaxConversionDepth = 16;

}  // namespace

// The SDK holds this object by reference, so it must be told to let go before the object dies.
// Without a ListenTo call there is nothing to undo.
AppsFlyerConversionData::~AppsFlyerConversionData() {
    if (mSdk) {
        mSdk->RemoveListener(*this);
    }
}

ConversionData AppsFlyerConversionData::Parse(const std::string& text, std::string& error) {
    error.clear();
    try {
        // Depth 16 still goes on to the parser; 17 throws here and ends in the catch below.
        if (JsonNestingDepth(text) > kMaxConversionDepth) {
            throw std::invalid_argument("the data nests deeper than " + std::to_string(kMaxConversionDepth) +
                                        " levels");
        }
        ConversionData data = ConversionData::parse(text);
        if (!data.is_object()) {
            throw std::invalid_argument("the data is not a JSON object");
        }
        // Set after parsing, so a member of the same name in the data is replaced by the whole
        // text.
        data["Original"] = text;
        return data;
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // Reached only after a failure, when `error` holds the reason.
    ConversionData original = ConversionData::object();
    original["Original"] = text;
    return original;
}

void AppsFlyerConversionData::onConversionDataSuccess(const std::string& conversionData) {
    std::string error;
    const ConversionData data = Parse(conversionData, error);
    // A parse failure is logged but does not end the delivery: subscribers still get the map
    // holding just the text.
    if (!error.empty()) {
        Logger().LogError("On conversion data error:{0}, conversion data:{1}", error, conversionData);
    }
    // A subscriber that throws is logged, never called again with the "Original"-only map: that
    // map reads as an organic install and would undo what the data said.
    OnConversionDataSuccess.Raise(data, [&](const std::exception& failure) {
        Logger().LogError("On conversion data error:{0}, conversion data:{1}", failure.what(),
                          conversionData);
    });
}

void AppsFlyerConversionData::onConversionDataFail(const std::string& error) {
    Logger().LogError("On conversion data fail:{0}", error);
    OnConversionDataFail.Raise(error, [&](const std::exception& failure) {
        Logger().LogError("On conversion data fail subscriber error:{0}", failure.what());
    });
}

void AppsFlyerConversionData::onAppOpenAttribution(const std::string& attributionData) {
    Logger().LogInformation("On app open attribution:{0}", attributionData);
    OnAppOpenAttribution.Raise(attributionData, [&](const std::exception& failure) {
        Logger().LogError("On app open attribution subscriber error:{0}", failure.what());
    });
}

void AppsFlyerConversionData::onAppOpenAttributionFailure(const std::string& error) {
    Logger().LogError("On app open attribution failure:{0}", error);
    OnAppOpenAttributionFailure.Raise(error, [&](const std::exception& failure) {
        Logger().LogError("On app open attribution failure subscriber error:{0}", failure.what());
    });
}

}  // namespace QuorexCloud
