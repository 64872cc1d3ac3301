/*
 * Forwards the game's advert calls to the framework's ad module and turns each result code into
 * the game's own type on the way back. No state is kept here, so readiness is asked of the module
 * on every call.
 */
#include "game/ads/FrameworkAdverts.h"

#include "engine/core/Log.h"
#include "framework/ads/AdManager.h"
#include "framework/core/module/LumbraApp.h"

namespace lumbra {
namespace {

// The module's codes are the game's, value for value.
Vrel::LuGameAction<Vrel::AdErrorCode> Answer(std::function<void(AdErrorCode)> done) {
    // The callback is moved into the adapter and called without a check, so it must not be empty.
    return Vrel::LuGameAction<Vrel::AdErrorCode>(
        [done = std::move(done)](const Vrel::AdErrorCode& code) { done(static_cast<AdErrorCode>(code)); });
}

}  // namespace

void FrameworkAdverts::StartInit(const std::string& appKey) {
    engine::Log::Debug("Adverts: the framework's ad module starts");
    Vrel::LumbraApp::Ad().StartInit(appKey);
}

bool FrameworkAdverts::HasVideo() const {
    return Vrel::LumbraApp::Ad().HasVideo();
}

void FrameworkAdverts::ShowVideo(std::function<void(AdErrorCode)> done) {
    Vrel::LumbraApp::Ad().ShowVideo(Answer(std::move(done)));
}

bool FrameworkAdverts::HasFull() const {
    return Vrel::LumbraApp::Ad().HasFull();
}

void FrameworkAdverts::ShowFull(std::function<void(AdErrorCode)> done) {
    Vrel::LumbraApp::Ad().ShowFull(Answer(std::move(done)));
}

}  // namespace lumbra
