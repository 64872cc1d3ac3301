#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/services/ShellPorts.h"

namespace lumbra::testing {

// An ad module the test drives: what is ready, and when and how each shown advert ends.
class ScriptedAdverts : public IAdvertService {
  public:
    void StartInit(const std::string& appKey) override { Keys.push_back(appKey); }
    bool HasVideo() const override { return VideoReady; }
    void ShowVideo(std::function<void(AdErrorCode)> done) override { Show("video", std::move(done)); }
    bool HasFull() const override { return FullReady; }
    void ShowFull(std::function<void(AdErrorCode)> done) override { Show("full", std::move(done)); }

    // Ends the advert on screen; false when none is.
    bool Finish(AdErrorCode code) {
        if (!mPending) {
            return false;
        }
        auto done = std::move(mPending);
        mPending = nullptr;
        done(code);
        return true;
    }
    bool Showing() const { return static_cast<bool>(mPending); }

    bool VideoReady = false;
    bool FullReady = false;
    // When set, every advert ends with this code as it is shown.
    std::optional<AdErrorCode> AnswerAtOnce;
    std::vector<std::string> Shown;  // "video" / "full", in order
    std::vector<std::string> Keys;

  private:
    void Show(const char* kind, std::function<void(AdErrorCode)> done) {
        Shown.emplace_back(kind);
        if (AnswerAtOnce) {
            done(*AnswerAtOnce);
            return;
        }
        mPending = std::move(done);
    }

    std::function<void(AdErrorCode)> mPending;
};

}  // namespace lumbra::testing
