#include "framework/ads/AdTypes.h"

#include "engine/core/ProcessContext.h"

namespace Vrel {
namespace {

struct AdAssistState {
    std::string customAdUrl;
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
    return "Unknown";
}

AdImpressionData& AdImpressionData::instance() {
    return engine::ProcessContext::Current().Get<AdImpressionData>();
}

const std::string& AdAssistData::customAdUrl() {
    return engine::ProcessContext::Current().Get<AdAssistState>().customAdUrl;
}

void AdAssistData::SetCustomAdUrl(std::string pUrl) {
    engine::ProcessContext::Current().Get<AdAssistState>().customAdUrl = std::move(pUrl);
}

}  // namespace Vrel
