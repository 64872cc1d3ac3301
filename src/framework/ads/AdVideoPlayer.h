#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class Image;
class Text;
class VideoPlayer;
}  // namespace engine

namespace Vrel {

// The full-screen player of the fallback video: the clip over the whole screen, a countdown
// while it plays, then a close button. Close hides it and calls the completion. A tap on the
// video or the download button opens the advert's target (http or https only).
class AdVideoPlayer : public engine::Behaviour {
  public:
    static constexpr std::string_view kName = "VideoCanvas";
    static constexpr int kInitialTotalTime = 30;
    // The house advert's own icon, for an advert whose catalogue names none.
    static constexpr std::string_view kDefaultIcon = "sprites/ads/video_icon";

    using Behaviour::Behaviour;

    // Builds the player's tree under the screen's top layer (or at the root) of the attached
    // world and hides it; the second form under the given parent.
    static AdVideoPlayer& Create();
    static AdVideoPlayer& Create(engine::World& pWorld, engine::GameObject* pParent);

    // False, showing nothing, when `pClipBytes` is not a clip.
    bool PlayWithUrl(const std::string& pClipBytes, std::string pIconPath, std::string pTargetUrl,
                     std::function<void()> pCallback);
    // Hides the player without calling the completion (its instance is going away).
    void Close();

    void Update() override;
    void FixedUpdate() override;

    bool mIsOver = false;
    bool mIsShowing = false;
    bool mDownloadSwith = false;
    bool mSoundSwith = false;
    float mTimerCount = 0;
    int mTotalTime = kInitialTotalTime;
    int mShowTime = -1;
    std::string mTargetUrl;
    // What the last tap asked to open (the desktop has no URL opener of the framework's).
    std::string openedUrl;

  private:
    void Build();
    void PlayReset();
    void Finish();
    void OnClose();
    void OnSound();
    void OnVideoTap();
    void OpenTarget();
    void SetDownloadView(bool pShown);

    std::function<void()> mOnVideoComplete;
    engine::VideoPlayer* vPlayer = nullptr;
    engine::Image* mImg = nullptr;
    engine::GameObject* mCoolGo = nullptr;
    engine::GameObject* mCloseGo = nullptr;
    engine::GameObject* mSoundGo = nullptr;
    engine::GameObject* mDownloadGo = nullptr;
    engine::GameObject* mSoundOnGo = nullptr;
    engine::GameObject* mSoundOffGo = nullptr;
    engine::Text* mCoolLabel = nullptr;
    engine::Image* mIcon = nullptr;
};

}  // namespace Vrel
