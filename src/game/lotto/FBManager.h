#pragma once

#include <functional>
#include <string>

#include "game/lotto/LottoPorts.h"
#include "game/services/ShellPorts.h"

namespace engine {
class World;
}

namespace sdk {
struct SocialLoginResult;
}

namespace lumbra {

// The social login the lotto asks for: the platform's login, the player's public profile, and
// the binding of that identity to the service account (through the session's binding port).
class FBManager : public ISocialLogin, public ILottoLogin {
  public:
    static constexpr const char* bindType = "Facebook";
    static constexpr const char* profileQuery = "me?fields=id,name,picture,gender,email";

    explicit FBManager(engine::World& world) : mWorld(world) {}

    // Starts the SDK with the build's social-login app id, or reports the app as activated if it
    // already runs.
    void Init() override;
    // Logs in and, on success, binds the profile; `bindingSent` runs once the service answered the
    // binding, whatever it said. A cancelled or failed login ends with its log line.
    void FBLogin(std::function<void()> bindingSent) override;
    void GetUserInfo();

    const std::string& LoginToken() const { return loginToken; }
    const std::string& UserId() const { return userId; }

  private:
    void OnLogin(const sdk::SocialLoginResult& result);
    void Bind(const std::string& answer);

    engine::World& mWorld;
    std::string loginToken;
    std::string userId;
    std::function<void()> mBindingSent;
};

}  // namespace lumbra
