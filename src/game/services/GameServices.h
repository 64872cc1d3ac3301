#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/WorldSubsystem.h"
#include "game/lotto/LottoPorts.h"
#include "game/services/PrizePorts.h"
#include "game/services/ShellPorts.h"
#include "game/util/RandomSource.h"

namespace engine {
class KeyValueStore;
class World;
}  // namespace engine

namespace lumbra {

// Settings of the build that start-up hands to the service client and the attribution SDK.
struct BuildSettings {
    std::string AppId;
    std::string AppKey;
    std::string AttributionKey;
    std::string SocialLoginAppId;
    std::string WebLoginUrl;  // the web login page
    std::string DeepLinkUrl;  // the game's own address the page returns to
};

// What the game's screens reach outside the scene, per world: the device store, the service
// session, the SDK ports and the random source. The program (or a test) fills it before the scene
// loads; any port left empty gets its stand-in on first use.
class GameServices : public engine::WorldSubsystem {
  public:
    explicit GameServices(engine::World& world);
    ~GameServices() override;

    engine::KeyValueStore& Store();
    void SetStore(engine::KeyValueStore& store) { mStore = &store; }

    IServiceSession& Session();
    void SetSession(IServiceSession& session) { mSession = &session; }
    IAppFramework& Framework();
    void SetFramework(IAppFramework& framework) { mFramework = &framework; }
    IAdvertService& Ads();
    void SetAds(IAdvertService& ads) { mAds = &ads; }
    ILottoClient& Lotto();
    void SetLotto(ILottoClient& lotto) { mLotto = &lotto; }
    ILottoLogin& LottoLogin();
    void SetLottoLogin(ILottoLogin& login) { mLottoLogin = &login; }
    ISocialLogin& SocialLogin();
    void SetSocialLogin(ISocialLogin& login) { mSocialLogin = &login; }
    IAttribution& Attribution();
    void SetAttribution(IAttribution& attribution) { mAttribution = &attribution; }
    IPrizeService& Prizes();
    void SetPrizes(IPrizeService& prizes) { mPrizes = &prizes; }
    IAccountBinding& Binding();
    void SetBinding(IAccountBinding& binding) { mBinding = &binding; }
    IMarqueeService& Marquee();
    void SetMarquee(IMarqueeService& marquee) { mMarquee = &marquee; }
    IGameAudio& Audio();
    void SetAudio(IGameAudio& audio) { mAudio = &audio; }
    bool HasAudio() const { return mAudio != nullptr; }
    // Back to the stand-in, if `audio` is what is set (an audio component going away).
    void ForgetAudio(const IGameAudio& audio) {
        if (mAudio == &audio) {
            mAudio = nullptr;
        }
    }

    // Draws that decide an outcome (prizes and whatever else the player keeps). Only gameplay
    // draws from it, in gameplay order, so a seeded run replays whatever the frame timing.
    RandomSource& Outcomes() { return mOutcomes; }
    // Draws that only change the look (loading bar pace, filler symbols, flying coins). How many
    // there are follows timing, so they must not share the outcomes' stream.
    RandomSource& Cosmetics() { return mCosmetics; }
    // Both streams from one seed (the command line's --seed), each with a generator of its own.
    void Seed(std::uint64_t seed);

    // The device's wall clock in milliseconds since 1970-01-01 UTC.
    std::int64_t UtcNowMs() const;
    void SetWallClock(std::function<std::int64_t()> clock) { mWallClock = std::move(clock); }

    BuildSettings Settings;
    // Writes a problem report and returns where it is; set by the program (none in plain scene
    // worlds). Throws a std::exception saying why when it cannot.
    std::function<std::filesystem::path()> ReportProblem;

  private:
    struct StandIns;

    std::unique_ptr<StandIns> mStandIns;
    engine::KeyValueStore* mStore = nullptr;
    IServiceSession* mSession = nullptr;
    IAppFramework* mFramework = nullptr;
    IAdvertService* mAds = nullptr;
    ILottoClient* mLotto = nullptr;
    ILottoLogin* mLottoLogin = nullptr;
    ISocialLogin* mSocialLogin = nullptr;
    IAttribution* mAttribution = nullptr;
    IPrizeService* mPrizes = nullptr;
    IAccountBinding* mBinding = nullptr;
    IMarqueeService* mMarquee = nullptr;
    IGameAudio* mAudio = nullptr;
    RandomSource mOutcomes;
    RandomSource mCosmetics;
    std::function<std::int64_t()> mWallClock;
};

}  // namespace lumbra
