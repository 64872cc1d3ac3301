/*
 * Plays a social login on the local machine: a script or a dialog decides the outcome, and the
 * player's identity is a JSON record in the key-value store. Init must come first, as it supplies
 * that store. LogInWithReadPermissions keeps the caller's callback in mDone, and the outcomes it
 * leads to pass through Finish, which closes the dialog, records token and permissions on success
 * and answers the caller. GraphRequest then serves fields of the stored identity. If the dialog is
 * destroyed from outside, OnObjectDestroyed drops the login without an answer.
 */
#include "sdk/social/SocialLoginSdk.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/crypto/Uuid.h"
#include "engine/resources/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sdk {
namespace {

// 15 decimal digits, the first not zero, from the random half of a fresh UUID.
std::string SocialLoginNewUserId() {
    // Each hex digit becomes its value modulo 10: "7" stays 7, "a" (10) becomes 0 and "f" (15)
    // becomes 5. The arithmetic expects lower-case letters.
    std::string digits;
    for (char c : engine::NewUuidV4()) {
        if (c != '-') {
            const int value = c <= '9' ? c - '0' : c - 'a' + 10;
            digits += static_cast<char>('0' + value % 10);
        }
    }
    // Of the 32 digits the last 15 begin just after the UUID's variant digit, so neither it nor
    // the version digit, which are fixed by the format, gets in.
    digits = digits.substr(digits.size() - 15);
    // Replaced rather than dropped, to keep the length at 15.
    if (digits[0] == '0') {
        digits[0] = '1';
    }
    return digits;
}

// Types are tested before values are read, because get would throw on a mismatch. Text that failed
// to parse arrives as a discarded value, which is not an object and so is refused. Name and e-mail
// may be empty, the id may not.
bool SocialLoginValidIdentity(const nlohmann::json& stored) {
    return stored.is_object() && stored.contains("id") && stored["id"].is_string() &&
           !stored["id"].get<std::string>().empty() && stored.contains("name") &&
           stored["name"].is_string() && stored.contains("email") && stored["email"].is_string();
}

}  // namespace

SocialLoginSdk::~SocialLoginSdk() = default;

// Keeps a pointer to the store, which must outlive its use here. onInitComplete runs before Init
// returns but after the members are set, so it may start a login itself.
void SocialLoginSdk::Init(engine::KeyValueStore& store, std::string appId,
                          std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) {
    mStore = &store;
    mAppId = std::move(appId);
    mOnHideUnity = std::move(onHideUnity);
    if (onInitComplete) {
        onInitComplete();
    }
}

// Returns the stored identity, or makes and stores one on first use, so later calls give the same
// player. Without a store the result is empty and nothing is made.
SocialIdentity SocialLoginSdk::Identity() {
    if (mStore == nullptr) {
        return {};
    }
    const std::string text = mStore->GetString(identityKey);
    if (!text.empty()) {
        // The last argument turns parse exceptions off; bad text gives a discarded value that the
        // check below refuses.
        const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
        if (SocialLoginValidIdentity(stored)) {
            return {stored["id"].get<std::string>(), stored["name"].get<std::string>(),
                    stored["email"].get<std::string>()};
        }
        // The player keeps the old record to look at; the login goes on as a new identity.
        mStore->CopyKey(identityKey, std::string(identityKey) + ".damaged");
        engine::Log::Error(std::string("social login: the stored identity \"") + identityKey +
                           "\" is not a readable record; kept aside as \"" + identityKey +
                           ".damaged\", a new identity is made");
    }
    SocialIdentity made;
    made.UserId = SocialLoginNewUserId();
    // The last four digits tell players apart: id 123456789012345 gives "Player 2345".
    made.Name = "Player " + made.UserId.substr(made.UserId.size() - 4);
    made.Email = "player" + made.UserId + "@example.com";
    // Overwrites a damaged record too, which is why that one was copied to its own key first.
    mStore->SetString(identityKey,
                      nlohmann::json{{"id", made.UserId}, {"name", made.Name}, {"email", made.Email}}.dump());
    return made;
}

// Takes effect at the next login, since the script is read when a login starts. The failure text
// is used by the Fail script.
void SocialLoginSdk::SetScript(SocialLoginScript script, std::string failure) {
    mScript = script;
    mFailure = std::move(failure);
}

void SocialLoginSdk::LogInWithReadPermissions(std::vector<std::string> permissions,
                                              engine::GameObject* dialogParent,
                                              std::function<void(SocialLoginResult)> done) {
    // A callback in mDone marks a login in progress. The second caller is told so directly, not
    // through Finish, which would end the first login.
    if (mDone) {
        if (done) {
            done({SocialLoginResult::Outcome::Failed, {}, "a login is already running"});
        }
        return;
    }
    mDone = std::move(done);
    // Held apart from mPermissions until the login succeeds, so asking alone grants nothing.
    mAsked = std::move(permissions);
    if (!IsInitialized()) {
        Finish(SocialLoginResult::Outcome::Failed, "the social login was not initialised");
        return;
    }
    // With a scripted outcome the callback runs before this method returns; with AskPlayer it
    // normally waits for a button.
    switch (mScript) {
        case SocialLoginScript::AskPlayer:
            OpenDialog(dialogParent);
            return;
        case SocialLoginScript::Succeed:
            Finish(SocialLoginResult::Outcome::LoggedIn);
            return;
        case SocialLoginScript::Cancel:
            Finish(SocialLoginResult::Outcome::Cancelled);
            return;
        case SocialLoginScript::Fail:
            Finish(SocialLoginResult::Outcome::Failed, mFailure);
            return;
    }
}

void SocialLoginSdk::OpenDialog(engine::GameObject* parent) {
    if (parent == nullptr) {
        Finish(SocialLoginResult::Outcome::Failed, "there is no screen to show the login on");
        return;
    }
    // If loading or creating throws, mDialog is still null, so Finish has nothing to destroy and
    // just reports the failure.
    try {
        mDialog = &mWorld.Instantiate(mWorld.Get<engine::Resources>().LoadTemplate(dialogTemplate), parent);
    } catch (const std::exception& error) {
        Finish(SocialLoginResult::Outcome::Failed,
               std::string("the login dialog cannot be shown: ") + error.what());
        return;
    }
    mDialog->SetName("SocialLoginDialog");
    mDialog->SetAsLastSibling();
    auto* label = mDialog->Find("Panel/Continue/Label");
    auto* continueButton = mDialog->Find("Panel/Continue");
    auto* cancelButton = mDialog->Find("Panel/Cancel");
    auto* yes = continueButton != nullptr ? continueButton->GetComponent<engine::Button>() : nullptr;
    auto* no = cancelButton != nullptr ? cancelButton->GetComponent<engine::Button>() : nullptr;
    // mDialog is already set here, so Finish also removes the unusable dialog. The label is
    // optional, the two buttons are not.
    if (yes == nullptr || no == nullptr) {
        Finish(SocialLoginResult::Outcome::Failed, std::string("the login dialog \"") + dialogTemplate +
                                                       "\" lacks its Panel/Continue or Panel/Cancel button");
        return;
    }
    if (auto* text = label != nullptr ? label->GetComponent<engine::Text>() : nullptr) {
        // Identity() makes the identity now if there is none, so the name offered is the one the
        // login will use.
        text->SetText("Continue as " + Identity().Name);
    }
    // The listeners hold this object's address, so it has to outlive the dialog's buttons.
    yes->onClick.AddListener([this] { Finish(SocialLoginResult::Outcome::LoggedIn); });
    no->onClick.AddListener([this] { Finish(SocialLoginResult::Outcome::Cancelled); });
    // The application hears false while the dialog is up and true from Finish once it is gone.
    if (mOnHideUnity) {
        mOnHideUnity(false);
    }
}

void SocialLoginSdk::Finish(SocialLoginResult::Outcome outcome, std::string error) {
    if (mDialog != nullptr) {
        // mDialog is cleared before Destroy, so OnObjectDestroyed does not take this for a dialog
        // lost from outside and drop mDone before the caller is answered.
        engine::GameObject* dialog = mDialog;
        mDialog = nullptr;
        mWorld.Destroy(*dialog);
        if (mOnHideUnity) {
            mOnHideUnity(true);
        }
    }
    SocialLoginResult result{outcome, {}, std::move(error)};
    // The other outcomes leave the token and permissions of an earlier login as they were.
    if (outcome == SocialLoginResult::Outcome::LoggedIn) {
        result.UserId = Identity().UserId;
        mAccessToken = engine::NewUuidV4();
        mPermissions = mAsked;
    }
    // Taken out and cleared before the call, so the callback can start another login without being
    // told that one is running. A moved-from std::function has no promised content, hence the
    // explicit nullptr.
    auto done = std::move(mDone);
    mDone = nullptr;
    if (done) {
        done(std::move(result));
    }
}

std::optional<std::string> SocialLoginSdk::GraphRequest(std::string_view query) const {
    constexpr std::string_view prefix = "me?fields=";
    if (!IsLoggedIn() || query.substr(0, prefix.size()) != prefix || mStore == nullptr) {
        return std::nullopt;
    }
    // Reads the record directly instead of through Identity(), which would make a new one; a
    // request must not change the store.
    const nlohmann::json stored = nlohmann::json::parse(mStore->GetString(identityKey), nullptr, false);
    if (!SocialLoginValidIdentity(stored)) {
        return std::nullopt;
    }
    nlohmann::json answer = nlohmann::json::object();
    std::string_view fields = query.substr(prefix.size());
    // Takes one name per round up to the next comma; without a comma, substr takes the rest and
    // the loop ends. For "id,email" without the e-mail permission the answer holds the id alone.
    // Unknown names are skipped, and an empty list gives {}.
    while (!fields.empty()) {
        const std::size_t comma = fields.find(',');
        const std::string field(fields.substr(0, comma));
        fields = comma == std::string_view::npos ? std::string_view{} : fields.substr(comma + 1);
        if (field == "id" || field == "name") {
            answer[field] = stored[field];
        } else if (field == "email") {
            // Withheld unless the player granted it, as the platform does.
            for (const std::string& granted : mPermissions) {
                if (granted == "email") {
                    answer[field] = stored[field];
                }
            }
        } else if (field == "gender") {
            answer[field] = "";
        } else if (field == "picture") {
            answer[field] = {{"data", {{"url", ""}}}};
        }
    }
    return answer.dump();
}

// Acts on the open dialog alone. Clearing both members lets a later login start afresh.
void SocialLoginSdk::OnObjectDestroyed(engine::GameObject& object) {
    if (&object == mDialog) {
        // The screen went away under the dialog (a scene change or the end): whoever asked may be
        // going too, so the login just ends unanswered.
        mDialog = nullptr;
        mDone = nullptr;
    }
}

}  // namespace sdk
