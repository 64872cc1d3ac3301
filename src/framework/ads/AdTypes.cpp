/*
 * Names the life-cycle states as text and gives access to advert data kept in the current process
 * context rather than in static variables. The impression details are one shared record, while the
 * catalogue address and the two placeholder keys sit together in a second one private to this
 * code. The setters move new strings into that record and the getters return references into it,
 * so a reference held across a set sees the new text.
 */
#include "framework/ads/AdTypes.h"

#include "engine/core/ProcessContext.h"

namespace Vrel {
namespace {

struct AdAssistState {
    std::string customAdUrl;
    std::string dummyAppKey;
    std::string favourAppKey;
};

}  // namespace

std::string_view AdLifeStatusName(AdLifeStatus pStatus) {
    switch (pStatus) {
        case AdLifeStatus::None:
            return "None";
        case AdLifeStatus::LoadIn:
            return "LoadIn";
        case AdLifeStatus::Loading:
            return "Loading";
        case AdLifeStatus::LoadEnd:
            return "LoadEnd";
        case AdLifeStatus::Loaded:
            return "Loaded";
        case AdLifeStatus::ReLoadIn:
            return "ReLoadIn";
        case AdLifeStatus::ReLoad:
            return "ReLoad";
        case AdLifeStatus::ShowIn:
            return "ShowIn";
        case AdLifeStatus::Showing:
            return "Showing";
        case AdLifeStatus::ShowEnd:
            return "ShowEnd";
    }
    // Reached only by a value outside the enumerators, such as 10 cast to the enum. With no
    // default case, a compiler can still warn when a new state lacks a name.
    return "Unknown";
}

AdImpressionData& AdImpressionData::instance() {
    return engine::ProcessContext::Current().Get<AdImpressionData>();
}

const std::string& AdAssistData::customAdUrl() {
    return engine::ProcessContext::Current().Get<AdAssistState>().customAdUrl;
}

const std::string& AdAssistData::kDummyAppKey() {
    return engine::ProcessContext::Current().Get<AdAssistState>().dummyAppKey;
}

const std::string& AdAssistData::kFavourAppKey() {
    return engine::ProcessContext::Current().Get<AdAssistState>().favourAppKey;
}

// Replaces both keys together; to change one, pass the other's current value again.
void AdAssistData::SetPlaceholderKeys(std::string pDummy, std::string pFavour) {
    AdAssistState& state = engine::ProcessContext::Current().Get<AdAssistState>();
    state.dummyAppKey = std::move(pDummy);
    state.favourAppKey = std::move(pFavour);
}

void AdAssistData::SetCustomAdUrl(std::string pUrl) {
    engine::ProcessContext::Current().Get<AdAssistState>().customAdUrl = std::move(pUrl);
}

}  // namespace Vrel
