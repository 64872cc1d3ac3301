/*
 * Logs the player in through the social SDK and binds the resulting identity to the service
 * account. FBLogin opens the login and its result reaches OnLogin, which stores the token and user
 * id before GetUserInfo asks for the profile; Bind then combines all of them into one identity.
 * The caller's callback waits in mBindingSent until the binding is answered.
 */
#include "game/lotto/FBManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/GameServices.h"
#include "game/ui/UIManager.h"
#include "sdk/social/SocialLoginSdk.h"

namespace lumbra {
namespace {

// A profile entry as text; the player may withhold one (the e-mail), which then binds as empty.
std::string FBManagerEntry(const nlohmann::json& answer, std::initializer_list<const char*> path) {
    // Follows the keys one level at a time. A missing key, a level that is not an object or a
    // final value that is not a string gives an empty string instead of an exception.
    const nlohmann::json* at = &answer;
    for (const char* key : path) {
        if (!at->is_object() || !at->contains(key)) {
            return {};
        }
        at = &(*at)[key];
    }
    return at->is_string() ? at->get<std::string>() : std::string();
}

}  // namespace

void FBManager::Init() {
    auto& social = mWorld.Get<sdk::SocialLoginSdk>();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    GameServices& services = mWorld.Get<GameServices>();
    // The completion callback holds the SDK by reference, so the SDK must outlive its own
    // initialisation.
    social.Init(
        services.Store(), services.Settings.SocialLoginAppId,
        [&social] {
            if (social.IsInitialized()) {
                engine::Log::Info("FFFB--- Initialized");
                social.ActivateApp();
            } else {
                engine::Log::Info("FB OnInitComplete!");
                engine::Log::Info("FB.AppId: " + social.AppId());
                engine::Log::Info(std::string("FB.GraphApiVersion: ") + sdk::SocialLoginSdk::graphApiVersion);
            }
        },
        [](bool isGameShown) {
            engine::Log::Info(std::string("FB OnHideUnity: ") + (isGameShown ? "True" : "False"));
        });
}

void FBManager::FBLogin(std::function<void()> bindingSent) {
    // Tested before mBindingSent is assigned, because a second call would otherwise replace the
    // callback of the login in progress.
    if (mWorld.Get<sdk::SocialLoginSdk>().DialogOpen()) {
        // The running login keeps its own caller; a second tap on the login button waits for it.
        engine::Log::Info("FFFB---A login is already running");
        return;
    }
    mBindingSent = std::move(bindingSent);
    UIManager* ui = UIManager::Instance();
    mWorld.Get<sdk::SocialLoginSdk>().LogInWithReadPermissions(
        {"public_profile", "email"}, ui != nullptr ? &ui->GetGameObject() : nullptr,
        [this](sdk::SocialLoginResult result) { OnLogin(result); });
}

void FBManager::OnLogin(const sdk::SocialLoginResult& result) {
    auto& social = mWorld.Get<sdk::SocialLoginSdk>();
    if (result.outcome == sdk::SocialLoginResult::Outcome::Failed) {
        engine::Log::Warning("FFFB---Login failed: " + result.Error);
        return;
    }
    // A result that did not fail still counts as cancelled unless the SDK itself reports a
    // logged-in player.
    if (result.outcome == sdk::SocialLoginResult::Outcome::Cancelled || !social.IsLoggedIn()) {
        engine::Log::Info("FFFB---User cancelled login");
        return;
    }
    engine::Log::Info("FFFB---Login succeeded, user " + result.UserId);
    // Both values must be stored before the profile request, since Bind reads them from the
    // members.
    loginToken = social.AccessToken();
    userId = result.UserId;
    GetUserInfo();
}

void FBManager::GetUserInfo() {
    const std::optional<std::string> answer = mWorld.Get<sdk::SocialLoginSdk>().GraphRequest(profileQuery);
    if (!answer) {
        engine::Log::Warning("FFFB--- UserInfo: no answer to the profile request");
        return;
    }
    Bind(*answer);
}

void FBManager::Bind(const std::string& answer) {
    engine::Log::Info("FFFB--- UserInfo " + answer);
    // With exceptions off, malformed text yields a discarded value that is not an object. The
    // name, e-mail and picture then come out empty, and the binding is still sent with the raw
    // answer.
    const nlohmann::json profile = nlohmann::json::parse(answer, nullptr, false);
    GameServices& services = mWorld.Get<GameServices>();
    ThirdPartyIdentity identity;
    identity.Type = bindType;
    identity.AppId = services.Settings.SocialLoginAppId;
    identity.UserId = userId;
    identity.Token = loginToken;
    identity.UserName = FBManagerEntry(profile, {"name"});
    identity.UserEmail = FBManagerEntry(profile, {"email"});
    identity.UserHeader = FBManagerEntry(profile, {"picture", "data", "url"});
    identity.OriginalMessage = answer;
    services.Binding().ThirdPartyBind(identity, [this](bool) {
        // The callback is moved out before it runs, so it runs once and may itself start a new
        // login without its new callback being wiped afterwards. The explicit null is needed
        // because a moved-from std::function has an unspecified state.
        if (auto sent = std::move(mBindingSent)) {
            mBindingSent = nullptr;
            sent();
        }
    });
}

}  // namespace lumbra
