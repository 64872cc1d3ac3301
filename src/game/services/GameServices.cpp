#include "game/services/GameServices.h"

#include <chrono>

#include "engine/storage/KeyValueStore.h"
#include "game/lotto/FBManager.h"
#include "game/lotto/LottoStandIns.h"
#include "game/services/LocalSession.h"
#include "game/services/StandIns.h"

namespace lumbra {

struct GameServices::StandIns {
    explicit StandIns(engine::World& world) : socialLogin(world) {}

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    LocalSession session;
    NoFramework framework;
    NoAdverts ads;
    NoLottoClient lotto;
    FBManager socialLogin;
    NoPrizes prizes;
    NoAccountBinding binding;
    NoAttribution attribution;
    NoMarquee marquee;
    SilentGameAudio audio;
};

GameServices::GameServices(engine::World& world) : mStandIns(std::make_unique<StandIns>(world)) {}

// Defaulted here because the unique_ptr needs a complete StandIns to delete it, and the header
// only declares the type.
GameServices::~GameServices() = default;

void GameServices::Seed(std::uint64_t seed) {
    // Both generators are replaced, so draws made earlier do not count towards a replay. The xor
    // with a nonzero constant keeps the two seeds different: seed 0 gives 0 here and the constant
    // itself below.
    mOutcomes = RandomSource(seed);
    // Any fixed odd constant gives the looks a stream of their own that the seed still decides.
    mCosmetics = RandomSource(seed ^ 0x9e3779b97f4a7c15ULL);
}

engine::KeyValueStore& GameServices::Store() {
    return mStore != nullptr ? *mStore : mStandIns->store;
}
IServiceSession& GameServices::Session() {
    return mSession != nullptr ? *mSession : mStandIns->session;
}
IAppFramework& GameServices::Framework() {
    return mFramework != nullptr ? *mFramework : mStandIns->framework;
}
IAdvertService& GameServices::Ads() {
    return mAds != nullptr ? *mAds : mStandIns->ads;
}
ILottoClient& GameServices::Lotto() {
    return mLotto != nullptr ? *mLotto : mStandIns->lotto;
}
// LottoLogin and SocialLogin fall back to the same FBManager, so both interfaces then act on one
// object.
ILottoLogin& GameServices::LottoLogin() {
    return mLottoLogin != nullptr ? *mLottoLogin : mStandIns->socialLogin;
}
ISocialLogin& GameServices::SocialLogin() {
    return mSocialLogin != nullptr ? *mSocialLogin : mStandIns->socialLogin;
}
IAttribution& GameServices::Attribution() {
    return mAttribution != nullptr ? *mAttribution : mStandIns->attribution;
}
IPrizeService& GameServices::Prizes() {
    return mPrizes != nullptr ? *mPrizes : mStandIns->prizes;
}
IAccountBinding& GameServices::Binding() {
    return mBinding != nullptr ? *mBinding : mStandIns->binding;
}
IMarqueeService& GameServices::Marquee() {
    return mMarquee != nullptr ? *mMarquee : mStandIns->marquee;
}
IGameAudio& GameServices::Audio() {
    return mAudio != nullptr ? *mAudio : mStandIns->audio;
}

std::int64_t GameServices::UtcNowMs() const {
    // An unset std::function tests false, which leaves the device clock.
    if (mWallClock) {
        return mWallClock();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace lumbra
