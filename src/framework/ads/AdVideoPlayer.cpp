/*
 * Builds and runs the screen that plays a fallback clip. Create makes the hidden tree, PlayWithUrl
 * shows it with fresh state and starts the clip, Update notices when the picture is really
 * running, and FixedUpdate counts down to Finish, which uncovers the close button. OnClose then
 * hides the screen and hands control back through the stored completion. The flags mIsOver and
 * mIsShowing tie these steps together, and the stored completion also keeps the countdown going.
 */
#include "framework/ads/AdVideoPlayer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "framework/ads/AdCatalogue.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/FrameworkRuntime.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel {
namespace {

// Anchors of {0,0} and {1,1} with the default zero size fill the parent, while two equal anchors
// make a box of pSize pinned to that point.
engine::GameObject& Node(engine::World& pWorld, std::string pName, engine::GameObject* pParent,
                         engine::Vec2 pMin, engine::Vec2 pMax, engine::Vec2 pSize = {0, 0}) {
    engine::GameObject& node = pWorld.CreateObject(std::move(pName), pParent);
    node.GetTransform().SetAnchorMin(pMin);
    node.GetTransform().SetAnchorMax(pMax);
    node.GetTransform().SetSizeDelta(pSize);
    return node;
}

engine::Text& Label(engine::World& pWorld, engine::GameObject& pParent, std::string_view pText, int pSize) {
    engine::GameObject& node = Node(pWorld, "Label", &pParent, {0, 0}, {1, 1});
    engine::Text& text = node.AddComponent<engine::Text>();
    text.SetText(pText);
    text.SetFontSize(pSize);
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
    return text;
}

engine::Button& ButtonNode(engine::World& pWorld, std::string pName, engine::GameObject& pParent,
                           engine::Vec2 pAnchor, engine::Vec2 pSize, std::string_view pText) {
    engine::GameObject& node = Node(pWorld, std::move(pName), &pParent, pAnchor, pAnchor, pSize);
    node.AddComponent<engine::Image>().SetColor(engine::Color{0, 0, 0, 0.6f});
    Label(pWorld, node, pText, 30);
    return node.AddComponent<engine::Button>();
}

}  // namespace

AdVideoPlayer& AdVideoPlayer::Create() {
    engine::World* world = LumbraApp::World();
    if (!world) {
        throw LuGameException("the advert player needs the framework attached to a world");
    }
    FrameworkRuntime::Anchors& anchors = FrameworkRuntime::Of().anchors;
    return Create(*world, anchors.topUI ? anchors.topUI : anchors.mainCanvas);
}

AdVideoPlayer& AdVideoPlayer::Create(engine::World& pWorld, engine::GameObject* pParent) {
    engine::World& world = pWorld;
    engine::GameObject& root = Node(world, std::string(kName), pParent, {0, 0}, {1, 1});
    AdVideoPlayer& player = root.AddComponent<AdVideoPlayer>();
    player.Build();
    // Stays hidden until PlayWithUrl activates it, so Build must already have set every pointer
    // that PlayReset uses.
    root.SetActive(false);
    return player;
}

void AdVideoPlayer::Build() {
    engine::World& world = GetWorld();
    engine::GameObject& root = GetGameObject();
    engine::GameObject& video = Node(world, "Video", &root, {0, 0}, {1, 1});
    mImg = &video.AddComponent<engine::Image>();
    video.AddComponent<engine::Button>().onClick.AddListener([this] { OnVideoTap(); });
    vPlayer = &video.AddComponent<engine::VideoPlayer>();
    vPlayer->SetTarget(mImg);

    // The countdown and the close button below share the same corner, size and offset. PlayReset
    // hides both, Update shows the countdown and Finish swaps it for the button, so the two do not
    // overlap.
    mCoolGo = &Node(world, "Cool", &root, {1, 1}, {1, 1}, {120, 80});
    mCoolGo->GetTransform().SetLocalPosition({-80, -60, 0});
    mCoolGo->AddComponent<engine::Image>().SetColor(engine::Color{0, 0, 0, 0.6f});
    mCoolLabel = &Label(world, *mCoolGo, "", 40);

    engine::Button& close = ButtonNode(world, "Close", root, {1, 1}, {120, 80}, "X");
    mCloseGo = &close.GetGameObject();
    mCloseGo->GetTransform().SetLocalPosition({-80, -60, 0});
    close.onClick.AddListener([this] { OnClose(); });

    engine::Button& sound = ButtonNode(world, "Sound", root, {0, 1}, {120, 80}, "");
    mSoundGo = &sound.GetGameObject();
    mSoundGo->GetTransform().SetLocalPosition({80, -60, 0});
    sound.onClick.AddListener([this] { OnSound(); });
    mSoundOnGo = &Node(world, "On", mSoundGo, {0, 0}, {1, 1});
    Label(world, *mSoundOnGo, "Sound on", 22);
    mSoundOffGo = &Node(world, "Off", mSoundGo, {0, 0}, {1, 1});
    Label(world, *mSoundOffGo, "Sound off", 22);

    engine::Button& download = ButtonNode(world, "Download", root, {0.5f, 0}, {400, 110}, "Download");
    mDownloadGo = &download.GetGameObject();
    mDownloadGo->GetTransform().SetLocalPosition({0, 120, 0});
    download.onClick.AddListener([this] { OpenTarget(); });
    engine::GameObject& icon = Node(world, "Icon", mDownloadGo, {0, 0.5f}, {0, 0.5f}, {72, 72});
    icon.GetTransform().SetLocalPosition({50, 0, 0});
    mIcon = &icon.AddComponent<engine::Image>();
    mIcon->SetSprite(std::string(kDefaultIcon));
    mIcon->SetPreserveAspect(true);
}

// The clip is decoded before anything else changes, so bad bytes leave the player as it was and
// pCallback is dropped uncalled. Pass a non-empty callback: the countdown that leads to the close
// button runs only while one is held.
bool AdVideoPlayer::PlayWithUrl(const std::string& pClipBytes, std::string pIconPath, std::string pTargetUrl,
                                std::function<void()> pCallback) {
    std::string error;
    const std::optional<engine::VideoClip> clip = engine::VideoClip::Read(pClipBytes, &error);
    if (!clip) {
        TLogger::Error("fallback video: " + error);
        return false;
    }
    GetGameObject().SetActive(true);
    mIcon->SetSprite(pIconPath.empty() ? std::string(kDefaultIcon) : std::move(pIconPath));
    mOnVideoComplete = std::move(pCallback);
    // An address that fails the check becomes empty, which turns OpenTarget into a no-op while the
    // advert still plays.
    mTargetUrl = IsWebAddress(pTargetUrl) ? std::move(pTargetUrl) : std::string();
    mDownloadSwith = false;
    PlayReset();
    vPlayer->Play(*clip);
    return true;
}

void AdVideoPlayer::PlayReset() {
    mIsOver = false;
    mIsShowing = false;
    mTimerCount = 0;
    // Matches no normal countdown value, so the first FixedUpdate writes the label.
    mShowTime = -1;
    mSoundSwith = false;
    // OnSound flips the flag just cleared, so each clip starts with sound on and the player, icons
    // and flag agree.
    OnSound();
    mCoolLabel->SetText(std::to_string(mTotalTime));
    mCloseGo->SetActive(false);
    mCoolGo->SetActive(false);
    SetDownloadView(false);
    mImg->SetColor(engine::Color{1, 1, 1, 0});
}

// Switches the sound button as well as the download button; the two are shown and hidden together.
void AdVideoPlayer::SetDownloadView(bool pShown) {
    mSoundGo->SetActive(pShown);
    mDownloadGo->SetActive(pShown);
}

// Acts once per clip, when playback has passed 0.1 seconds. Only then is the real length taken,
// cut to whole seconds, so a clip of 15.8 seconds counts down from 15.
void AdVideoPlayer::Update() {
    if (!mIsOver && !mIsShowing && vPlayer->isPlaying() && vPlayer->time() > 0.1) {
        mIsShowing = true;
        mCoolGo->SetActive(true);
        SetDownloadView(true);
        mTotalTime = static_cast<int>(vPlayer->length());
    }
}

// The count starts with PlayWithUrl, not with the first picture, and does not look at the player.
// A clip that never gets going therefore still reaches Finish once mTotalTime seconds have passed,
// which is 30 for the first one.
void AdVideoPlayer::FixedUpdate() {
    if (mIsOver || !mOnVideoComplete) {
        return;
    }
    mTimerCount += static_cast<float>(GetWorld().GetClock().FixedDeltaTime());
    // With a total of 15 and 3.4 seconds counted this gives 15 - 3 = 12, and it reaches 0 once 15
    // full seconds have passed.
    const int remaining = mTotalTime - static_cast<int>(std::floor(mTimerCount));
    if (remaining <= 0) {
        Finish();
    }
    // The label is rewritten only when the whole second changes, not on every fixed step.
    if (remaining != mShowTime) {
        mShowTime = remaining;
        // The remainder can drop below zero when Update sets a short length late: 5 seconds
        // counted against a total of 3 gives -2, shown as 0.
        mCoolLabel->SetText(std::to_string(remaining > 0 ? remaining : 0));
    }
}

// Setting mIsOver stops both update methods and lets OnClose through.
void AdVideoPlayer::Finish() {
    mIsOver = true;
    mIsShowing = false;
    vPlayer->Stop();
    mCloseGo->SetActive(true);
    mCoolGo->SetActive(false);
    SetDownloadView(true);
}

void AdVideoPlayer::OnClose() {
    if (!mIsOver) {
        return;
    }
    GetGameObject().SetActive(false);
    // The completion is taken out of the member before it runs, so it is called once per show and
    // may itself start another clip without its new callback being erased afterwards.
    std::function<void()> callback = std::exchange(mOnVideoComplete, {});
    if (callback) {
        callback();
    }
}

// Dropping the completion first also halts the countdown, since FixedUpdate returns without one.
void AdVideoPlayer::Close() {
    mOnVideoComplete = {};
    vPlayer->Stop();
    GetGameObject().SetActive(false);
}

void AdVideoPlayer::OnSound() {
    mSoundSwith = !mSoundSwith;
    mSoundOnGo->SetActive(mSoundSwith);
    mSoundOffGo->SetActive(!mSoundSwith);
    vPlayer->SetMuted(!mSoundSwith);
}

// After the end a tap opens the target; during the clip it only flips mDownloadSwith and applies
// it to the buttons.
void AdVideoPlayer::OnVideoTap() {
    if (mIsOver) {
        OpenTarget();
        SetDownloadView(true);
    } else {
        mDownloadSwith = !mDownloadSwith;
        SetDownloadView(mDownloadSwith);
    }
}

void AdVideoPlayer::OpenTarget() {
    if (!mTargetUrl.empty()) {
        openedUrl = mTargetUrl;
        TLogger::Ad("open " + mTargetUrl);
    }
}

}  // namespace Vrel
