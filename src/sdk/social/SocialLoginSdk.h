#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WorldSubsystem.h"

namespace engine {
class GameObject;
class KeyValueStore;
class World;
}  // namespace engine

namespace sdk {

// The identity the stand-in logs in as: made once per install and kept in the device store, so
// every login on this device is the same player.
struct SocialIdentity {
    std::string UserId;  // 15 decimal digits, like the platform's
    std::string Name;
    std::string Email;
};

struct SocialLoginResult {
    enum class Outcome { LoggedIn, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::string UserId;  // the platform's "user_id" entry; empty unless logged in
    std::string Error;   // why a login failed
};

// What the next login does. AskPlayer opens the dialog and waits for a tap; the others answer
// at once, without a dialog, for tests and scripted runs.
enum class SocialLoginScript { AskPlayer, Succeed, Cancel, Fail };

// Stands for the platform's social-login SDK: initialise, activate, log in with read
// permissions (a small in-game dialog, "Continue as <name>" or "Cancel"), the access token and
// the profile request. Nothing leaves the device.
class SocialLoginSdk : public engine::WorldSubsystem {
  public:
    static constexpr const char* identityKey = "sdk.socialIdentity";
    static constexpr const char* dialogTemplate = "sdk/SocialLoginDialog";
    static constexpr const char* graphApiVersion = "v17.0";

    explicit SocialLoginSdk(engine::World& world) : mWorld(world) {}
    ~SocialLoginSdk() override;

    // `onInitComplete` runs before Init returns; `onHideUnity` hears each time the login dialog
    // covers the game (false) and gives it back (true).
    void Init(engine::KeyValueStore& store, std::string appId, std::function<void()> onInitComplete,
              std::function<void(bool isGameShown)> onHideUnity = nullptr);
    bool IsInitialized() const { return mStore != nullptr; }
    const std::string& AppId() const { return mAppId; }
    void ActivateApp() { ++mActivations; }
    int Activations() const { return mActivations; }

    // Opens the dialog under `dialogParent` (or answers as scripted). `done` runs once, on the
    // main thread. A login asked for while the dialog is open fails at once.
    void LogInWithReadPermissions(std::vector<std::string> permissions, engine::GameObject* dialogParent,
                                  std::function<void(SocialLoginResult)> done);
    bool IsLoggedIn() const { return !mAccessToken.empty(); }
    // A fresh token per login; empty when not logged in.
    const std::string& AccessToken() const { return mAccessToken; }
    const std::vector<std::string>& GrantedPermissions() const { return mPermissions; }
    // The profile for "me?fields=..." as JSON text (id, name, email, gender, picture.data.url),
    // only the fields asked for; none when not logged in or for any other request.
    std::optional<std::string> GraphRequest(std::string_view query) const;

    void SetScript(SocialLoginScript script, std::string failure = "the login service is not reachable");
    // The install's identity, made and stored on first use.
    SocialIdentity Identity();
    bool DialogOpen() const { return mDialog != nullptr; }

    void OnObjectDestroyed(engine::GameObject& object) override;

  private:
    void OpenDialog(engine::GameObject* parent);
    void Finish(SocialLoginResult::Outcome outcome, std::string error = {});

    engine::World& mWorld;
    engine::KeyValueStore* mStore = nullptr;
    std::string mAppId;
    std::function<void(bool)> mOnHideUnity;
    int mActivations = 0;
    SocialLoginScript mScript = SocialLoginScript::AskPlayer;
    std::string mFailure;
    std::function<void(SocialLoginResult)> mDone;
    std::vector<std::string> mPermissions;
    std::vector<std::string> mAsked;
    std::string mAccessToken;
    engine::GameObject* mDialog = nullptr;
};

}  // namespace sdk
