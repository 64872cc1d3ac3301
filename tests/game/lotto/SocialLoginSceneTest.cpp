/*
 * Tests FBManager's login through the dialog and through scripted outcomes, with bindings recorded
 * by ScriptedPrizes. A login that succeeds must lead to one binding and one callback; a cancelled
 * or failed one to neither. The player's identity lives in the store, so it has to outlast a
 * restart of the game.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/ui/UiTestDriver.h"
#include "game/lotto/FBManager.h"
#include "game/lotto/ScriptedPrizes.h"
#include "game/support/GameScene.h"
#include "sdk/social/SocialLoginSdk.h"

namespace lumbra {
namespace {

constexpr const char* kSocialDialog = "Game/Canvas/UIManager/SocialLoginDialog";

class SocialLoginScene : public testing::GameScene {
  protected:
    void SetUp() override {
        GameScene::SetUp();
        StartGame();
    }
    // Also called in the middle of a test to act as the next start on the same device. The manager
    // is made anew each time, for the World that has just booted.
    void StartGame() {
        Boot();
        World->Get<GameServices>().Settings.SocialLoginAppId = "480000000000001";
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        World->Get<GameServices>().SetBinding(Prizes);
        Manager = std::make_unique<FBManager>(*World);
    }
    // The real login, in place of the scripted one the scene is given.
    void Login() {
        Manager->FBLogin([this] { ++BindingsAnswered; });
    }
    sdk::SocialLoginSdk& Sdk() { return World->Get<sdk::SocialLoginSdk>(); }

    testing::ScriptedPrizes Prizes;
    std::unique_ptr<FBManager> Manager;
    // Counts replies to bindings, whether accepted or refused.
    int BindingsAnswered = 0;
};

TEST_F(SocialLoginScene, ContinuingBindsTheInstallsIdentityWithAFreshTokenEachTime) {
    // No script has been set, so the login opens its dialog and waits for a press.
    Login();
    ASSERT_NE(World->Find(kSocialDialog), nullptr) << "the login asks the player first";
    const std::string label = World->Find(std::string(kSocialDialog) + "/Panel/Continue/Label")
                                  ->GetComponent<engine::Text>()
                                  ->GetText();
    // rfind with position 0 can match only at the start, so this checks the label's beginning.
    EXPECT_EQ(label.rfind("Continue as Player ", 0), 0u) << label;
    EXPECT_TRUE(Prizes.Bindings.empty());

    ASSERT_TRUE(engine::Click(*World, std::string(kSocialDialog) + "/Panel/Continue"));
    StepFrame();
    EXPECT_EQ(World->Find(kSocialDialog), nullptr);
    ASSERT_EQ(Prizes.Bindings.size(), 1u);
    EXPECT_EQ(BindingsAnswered, 1);
    const ThirdPartyIdentity first = Prizes.Bindings[0];
    EXPECT_EQ(first.Type, "Facebook");
    EXPECT_EQ(first.AppId, "480000000000001");
    EXPECT_EQ(first.UserId.size(), 15u);
    EXPECT_FALSE(first.Token.empty());
    EXPECT_EQ(label, "Continue as " + first.UserName);
    EXPECT_FALSE(first.UserEmail.empty());
    // The raw profile must agree with the separate fields: the same id, and the picture's address
    // as the header.
    const auto profile = nlohmann::json::parse(first.OriginalMessage);
    EXPECT_EQ(profile.at("id"), first.UserId);
    EXPECT_EQ(profile.at("picture").at("data").at("url"), first.UserHeader);

    // A second login is the same player with a new token, bound again.
    Sdk().SetScript(sdk::SocialLoginScript::Succeed);
    Login();
    ASSERT_EQ(Prizes.Bindings.size(), 2u);
    // The user id stays and the token changes, which tells a repeated login from a new player.
    EXPECT_EQ(Prizes.Bindings[1].UserId, first.UserId);
    EXPECT_NE(Prizes.Bindings[1].Token, first.Token);

    // So is the next start on this device.
    StartGame();
    Sdk().SetScript(sdk::SocialLoginScript::Succeed);
    Login();
    ASSERT_EQ(Prizes.Bindings.size(), 3u);
    EXPECT_EQ(Prizes.Bindings[2].UserId, first.UserId);
}

// Covers three ways to end without a binding: the dialog's Cancel button, a scripted cancel and a
// scripted failure.
TEST_F(SocialLoginScene, ACancelledOrFailedLoginBindsNothing) {
    Login();
    ASSERT_TRUE(engine::Click(*World, std::string(kSocialDialog) + "/Panel/Cancel"));
    StepFrame();
    EXPECT_EQ(World->Find(kSocialDialog), nullptr);

    Sdk().SetScript(sdk::SocialLoginScript::Cancel);
    Login();
    Sdk().SetScript(sdk::SocialLoginScript::Fail, "no network");
    Login();
    EXPECT_TRUE(Prizes.Bindings.empty());
    EXPECT_EQ(BindingsAnswered, 0);
    EXPECT_FALSE(Sdk().IsLoggedIn());

    // A refused binding still lets the lotto check again (it then finds no binding).
    Prizes.BindAnswer = false;
    Sdk().SetScript(sdk::SocialLoginScript::Succeed);
    Login();
    EXPECT_EQ(Prizes.Bindings.size(), 1u);
    // The callback runs on a refusal too, so it means "answered", not "bound".
    EXPECT_EQ(BindingsAnswered, 1);
}

TEST_F(SocialLoginScene, ADamagedStoredIdentityIsKeptAsideAndReplaced) {
    // The text is not valid JSON, so no identity can be read from it. The login must still succeed
    // with a new 15 character id, and the old text moves to the key with ".damaged" appended.
    Store.SetString(sdk::SocialLoginSdk::identityKey, "{not json");
    Sdk().SetScript(sdk::SocialLoginScript::Succeed);
    Login();
    ASSERT_EQ(Prizes.Bindings.size(), 1u);
    EXPECT_EQ(Prizes.Bindings[0].UserId.size(), 15u);
    EXPECT_EQ(Store.GetString(std::string(sdk::SocialLoginSdk::identityKey) + ".damaged"), "{not json");
}

}  // namespace
}  // namespace lumbra
