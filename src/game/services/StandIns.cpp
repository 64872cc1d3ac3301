/*
 * Logs calls made on services that are absent and, where a callback is passed, answers false
 * before returning, so callers must be ready for it to run inside the call itself.
 */
#include "game/services/StandIns.h"

#include "engine/core/Log.h"

namespace lumbra {

void NoAdverts::StartInit(const std::string&) {
    engine::Log::Debug("No ad module in this build: rewarded adverts stay unavailable");
}

void NoPrizes::FillLotteryPaypal(const std::string&, const std::string&, std::function<void(bool)> done) {
    engine::Log::Warning("No service in this session: the payout account was not sent");
    done(false);
}

void NoAccountBinding::ThirdPartyBind(const ThirdPartyIdentity& identity, std::function<void(bool)> done) {
    engine::Log::Warning("No service in this session: the " + identity.Type + " identity was not bound");
    done(false);
}

}  // namespace lumbra
