#pragma once

#include <string>
#include <vector>

#include "game/services/PrizePorts.h"
#include "game/services/ShellPorts.h"

namespace lumbra {

// What start-up uses until the ad module, the prize calls, attribution and the game's
// audio exist: each does the least that lets the game run, and says so where it matters.

class NoFramework : public IAppFramework {
  public:
    void Init() override {}
};

class NoAdverts : public IAdvertService {
  public:
    void StartInit(const std::string& appKey) override;
    bool HasVideo() const override { return false; }
    void ShowVideo(std::function<void(AdErrorCode)> done) override { done(AdErrorCode::NoInst); }
    bool HasFull() const override { return false; }
    void ShowFull(std::function<void(AdErrorCode)> done) override { done(AdErrorCode::NoInst); }
};

// No service to take payouts or list winners: every payout is refused, every page is empty.
class NoPrizes : public IPrizeService {
  public:
    void FillLotteryPaypal(const std::string& activityId, const std::string& paypal,
                           std::function<void(bool)> done) override;
    void GetLotteryWinners(const std::string&, std::function<void(std::vector<LottoWin>)> done) override {
        done({});
    }
};

class NoAccountBinding : public IAccountBinding {
  public:
    void ThirdPartyBind(const ThirdPartyIdentity& identity, std::function<void(bool)> done) override;
};

class NoAttribution : public IAttribution {
  public:
    void SetDebugLog(bool) override {}
    void Start(const std::string&) override {}
    void AttachReporter() override {}
};

// Without a service session (offline tests) there is no news: every fetch answers empty. The
// program asks the service's marquee through QuorexPrizes.
class NoMarquee : public IMarqueeService {
  public:
    void FetchMarquee(const Done& done) override { done({}); }
};

// Keeps the music choice and the on/off state; plays nothing.
class SilentGameAudio : public IGameAudio {
  public:
    void PlayMusic(const std::string& name) override { Music.push_back(name); }
    void ChangeMusic(const std::string& name) override { Music.push_back(name); }
    void PlaySound(const std::string& name, bool isLoop) override {
        Sounds.push_back(name);
        if (isLoop) {
            LoopedSounds.push_back(name);
        }
    }
    void StopSound(const std::string& name) override { Stopped.push_back(name); }
    void FadeOutSound(const std::string& name) override { Faded.push_back(name); }
    int AudioState() const override { return State; }
    void SetAudioState(int state) override { State = state; }

    std::vector<std::string> Music;
    std::vector<std::string> Sounds;
    std::vector<std::string> LoopedSounds;  // the entries of Sounds played looped
    std::vector<std::string> Stopped;
    std::vector<std::string> Faded;
    int State = 0;
};

}  // namespace lumbra
