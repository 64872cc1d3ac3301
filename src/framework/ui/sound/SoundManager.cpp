/*
 * Plays named sounds on a set of reusable players whose objects hang under one sound root. Play
 * picks a player and Start either asks the clip helper for the clip or starts the source; when the
 * clip arrives, OnClip checks that the player still wants it and calls Start again. mPlayers owns
 * every player, while mRunPlayer and mPlayerPool point into it, so a player must leave those two
 * before it is deleted. Init has to run before anything can play, as it creates the root. Per-type
 * switches silence players by pausing them, so they can go on later.
 */
#include "framework/ui/sound/SoundManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/TransformHub.h"

namespace Vrel {

SoundManager::SoundManager()
    : mOnDestroyed(std::make_shared<NodeDestroyed>([this](engine::GameObject& pObject) {
          // Runs for every object the world frees, so both the root and the players' objects are
          // compared by address.
          if (&pObject == mRoot) {
              mRoot = nullptr;
              // The anchor would point at a freed node otherwise.
              if (TransformHub::rootSound() == &pObject) {
                  TransformHub::SetRootSound(nullptr);
              }
          }
          const auto found = std::find_if(mPlayers.begin(), mPlayers.end(), [&](const auto& pPlayer) {
              return &pPlayer->Object() == &pObject;
          });
          if (found != mPlayers.end()) {
              SoundPlayer* player = found->get();
              // The raw pointers go first, since erasing from mPlayers deletes the player they
              // point at.
              std::erase(mPlayerPool, player);
              std::erase(mRunPlayer, player);
              mRunCount = static_cast<int>(mRunPlayer.size());
              mPlayers.erase(found);
          }
      })) {}

SoundManager::~SoundManager() {
    // Dropped first so that destroying the root below does not call back into a manager that is
    // being torn down.
    mOnDestroyed.reset();
    mRunPlayer.clear();
    mPlayerPool.clear();
    if (mRoot && mWorld) {
        // The players' objects go with the root, before the players that point at them.
        mWorld->DestroyImmediate(*std::exchange(mRoot, nullptr));
    }
}

void SoundManager::OnEvent(ModuleState pState) {
    if (pState == ModuleState::Init) {
        Init();
    } else if (pState == ModuleState::Dispose) {
        Clear();
    }
}

void SoundManager::Init() {
    mWorld = LumbraApp::World();
    if (mWorld) {
        mWorld->Get<NodeWatch>().Watch(mOnDestroyed);
        // A repeated Init keeps the existing root, so there is one listener and one parent for the
        // players.
        if (!mRoot) {
            mRoot = &mWorld->CreateObject(kRootName);
            mRoot->AddComponent<engine::AudioListener>();
            // The root has to outlive scene changes, as every player's object depends on it.
            mWorld->DontDestroyOnLoad(*mRoot);
        }
        TransformHub::SetRootSound(mRoot);
    } else {
        TLogger::Error("sound module: no world is attached, so nothing can play");
    }
    mSwitches.Load();
    // Empties the lists before they are filled, so a second Init does not add another kPoolSize
    // players to the old ones.
    Clear();
    if (mRoot) {
        for (int i = 0; i < kPoolSize; ++i) {
            mPlayers.push_back(std::make_unique<SoundPlayer>(*mRoot));
            mPlayerPool.push_back(mPlayers.back().get());
        }
    }
    mRunCount = 0;
}

void SoundManager::Clear() {
    mClips.Clear();
    mRunPlayer.clear();
    mPlayerPool.clear();
    mRunCount = 0;
    // Lists first: the watch then finds nothing to take out while the objects go.
    const std::vector<std::unique_ptr<SoundPlayer>> players = std::exchange(mPlayers, {});
    for (const std::unique_ptr<SoundPlayer>& player : players) {
        player->Object().GetWorld().DestroyImmediate(player->Object());
    }
}

// The mode decides what a repeated request does. Single leaves a sound that is already sounding
// alone, Break (used by PlayUI) restarts it on the same player, and Nature (used by PlaySkill)
// takes another player so copies can overlap.
SoundPlayer* SoundManager::PlayBgm(const std::string& pName) {
    return Play(AssetSubType::MusicBg, pName, SoundType::Bg, SoundPlayMode::Single);
}
SoundPlayer* SoundManager::PlayUI(const std::string& pName) {
    return Play(AssetSubType::MusicUI, pName, SoundType::UI, SoundPlayMode::Break);
}
SoundPlayer* SoundManager::PlayEff(const std::string& pName) {
    return Play(AssetSubType::MusicEffct, pName, SoundType::Effect, SoundPlayMode::Single);
}
SoundPlayer* SoundManager::PlaySkill(const std::string& pName) {
    return Play(AssetSubType::MusicSkill, pName, SoundType::Skill, SoundPlayMode::Nature);
}

// Gives the first match in mRunPlayer. Stopped and paused players stay in that list, so they are
// found too.
SoundPlayer* SoundManager::FindRunning(const std::string& pName) const {
    const auto found = std::find_if(mRunPlayer.begin(), mRunPlayer.end(),
                                    [&](const SoundPlayer* p) { return p->Name() == pName; });
    return found == mRunPlayer.end() ? nullptr : *found;
}

bool SoundManager::InUse(const SoundPlayer& pPlayer) const {
    return std::find(mRunPlayer.begin(), mRunPlayer.end(), &pPlayer) != mRunPlayer.end();
}

// Needs mRoot, which Play checks beforehand. An empty pool grows by one player instead of
// refusing, so kPoolSize is a starting size and not a limit.
SoundPlayer& SoundManager::TakeFromPool() {
    if (mPlayerPool.empty()) {
        mPlayers.push_back(std::make_unique<SoundPlayer>(*mRoot));
        mPlayerPool.push_back(mPlayers.back().get());
    }
    SoundPlayer& player = *mPlayerPool.back();
    mPlayerPool.pop_back();
    return player;
}

// The caller must have taken the player out of mRunPlayer already, or it would be running and free
// for reuse at once.
void SoundManager::ReturnToPool(SoundPlayer& pPlayer) {
    pPlayer.Reset();
    mPlayerPool.push_back(&pPlayer);
}

SoundPlayer* SoundManager::Play(AssetSubType pSubType, const std::string& pName, SoundType pType,
                                SoundPlayMode pMode) {
    if (!mRoot) {
        TLogger::Error("sound '" + pName + "' not played: the sound module has no sound root");
        return nullptr;
    }
    // Nature skips the search by name, so a sound that is still running is not taken over.
    SoundPlayer* player = pMode == SoundPlayMode::Nature ? nullptr : FindRunning(pName);
    if (!player) {
        SoundPlayer* free = nullptr;
        // Prefers a free player that last had this name, else the last free one seen. With free
        // players a, b and c, a request for "b" stops at b, while one for "d" ends with c.
        for (SoundPlayer* candidate : mRunPlayer) {
            if (candidate->IsFree()) {
                free = candidate;
                if (candidate->Name() == pName) {
                    break;
                }
            }
        }
        if (free) {
            // The reused player is already in mRunPlayer, so neither the list nor the count
            // changes.
            free->Reset();
            player = free;
        } else {
            player = &TakeFromPool();
            mRunPlayer.push_back(player);
            mRunCount = static_cast<int>(mRunPlayer.size());
        }
    }
    player->SetName(pName);
    player->SetMode(pMode);
    player->SetSoundType(pType);
    player->SetAssetSubType(pSubType);
    Start(*player);
    // If the clip cannot be loaded, the player goes back to the pool, so this pointer may later
    // stand for another sound.
    return player;
}

void SoundManager::Start(SoundPlayer& pPlayer) {
    if (!pPlayer.Clip()) {
        if (pPlayer.PlayState == SoundPlayState::Loading) {
            return;  // its clip is already asked for
        }
        pPlayer.PlayState = SoundPlayState::Loading;
        // State and ticket are set before LoadClip, which may call back at once for a cached clip.
        // If this request carries ticket 5 and the player later asks again with 6, the answer for
        // 5 is dropped.
        const std::uint32_t ticket = ++pPlayer.ticket;
        mClips.LoadClip(pPlayer.AssetSubType(), pPlayer.Name(),
                        [this, player = &pPlayer, ticket, alive = std::weak_ptr<int>(mAlive)](
                            const std::shared_ptr<const engine::AudioClip>& pClip) {
                            // Guards the raw this: the token expires with the manager. The player
                            // pointer is checked separately in OnClip.
                            if (alive.lock()) {
                                OnClip(*player, ticket, pClip);
                            }
                        });
        return;
    }
    if (pPlayer.Name().empty()) {
        Stop(pPlayer);
        return;
    }
    engine::AudioSource& source = pPlayer.Source();
    switch (pPlayer.PlayMode()) {
        case SoundPlayMode::Nature:
            break;
        case SoundPlayMode::Single:
            if (pPlayer.IsSounding()) {
                return;
            }
            break;
        case SoundPlayMode::Break:
            // The source is stopped first so that Play below starts the sound over.
            pPlayer.PlayState = SoundPlayState::Stop;
            source.Stop();
            break;
    }
    source.Play();
    pPlayer.PlayState = SoundPlayState::Play;
    // Played and then paused, not skipped, so that UnPause has something to continue when the type
    // is switched on. PlayState stays Play meanwhile.
    pPlayer.switchedOff = !mSwitches.IsOn(pPlayer.SoundType());
    if (pPlayer.switchedOff) {
        source.Pause();
    }
}

void SoundManager::OnClip(SoundPlayer& pPlayer, std::uint32_t pTicket,
                          const std::shared_ptr<const engine::AudioClip>& pClip) {
    // The player may have been freed (its object destroyed) or given another sound meanwhile.
    const bool known =
        std::any_of(mPlayers.begin(), mPlayers.end(), [&](const auto& p) { return p.get() == &pPlayer; });
    // known must be tested first: if it is false the reference points at a deleted player and none
    // of its fields may be read.
    if (!known || pPlayer.ticket != pTicket || pPlayer.PlayState == SoundPlayState::None ||
        pPlayer.PlayState == SoundPlayState::Stop) {
        return;
    }
    if (!pPlayer.Clip()) {
        std::shared_ptr<const engine::AudioClip> clip = pClip ? pClip : mClips.Cached(pPlayer.Name());
        if (!clip) {
            // No clip can be had, so the player is given back instead of staying in the Loading
            // state.
            Dispose(pPlayer);
            return;
        }
        pPlayer.SetClip(std::move(clip));
    }
    // A player paused while loading gets its clip but is not started.
    if (pPlayer.PlayState == SoundPlayState::Loading) {
        Start(pPlayer);
    }
}

// Fills the clip cache without taking a player, so a later Play of the name can start inside the
// call. The callback learns only whether the clip was loaded.
void SoundManager::Preload(AssetSubType pSubType, const std::string& pName, PreloadCallback pCallback) {
    mClips.LoadClip(
        pSubType, pName,
        [pName, callback = std::move(pCallback)](const std::shared_ptr<const engine::AudioClip>& pClip) {
            if (callback) {
                callback(pName, pClip != nullptr);
            }
        });
}

// The overloads by name act on the first running player of that name and ignore unknown names.
// With two copies of a skill sound running, one call reaches only one of them.
void SoundManager::Pause(const std::string& pName) {
    if (SoundPlayer* player = FindRunning(pName)) {
        Pause(*player);
    }
}
void SoundManager::Resume(const std::string& pName) {
    if (SoundPlayer* player = FindRunning(pName)) {
        Resume(*player);
    }
}
void SoundManager::Stop(const std::string& pName) {
    if (SoundPlayer* player = FindRunning(pName)) {
        Stop(*player);
    }
}
void SoundManager::Dispose(const std::string& pName) {
    if (SoundPlayer* player = FindRunning(pName)) {
        Dispose(*player);
    }
}

void SoundManager::Pause(SoundPlayer& pPlayer) {
    if (!InUse(pPlayer)) {
        return;
    }
    pPlayer.PlayState = SoundPlayState::Pause;
    // Marks the pause as the caller's own, so switching the type on does not resume it.
    pPlayer.switchedOff = false;
    pPlayer.Source().Pause();
}

void SoundManager::Resume(SoundPlayer& pPlayer) {
    if (!InUse(pPlayer)) {
        return;
    }
    if (!mSwitches.IsOn(pPlayer.SoundType())) {
        // Stays silent; it sounds when its type is switched on.
        pPlayer.switchedOff = pPlayer.switchedOff || pPlayer.Source().IsPaused();
        return;
    }
    pPlayer.switchedOff = false;
    pPlayer.Source().UnPause();
}

void SoundManager::Stop(SoundPlayer& pPlayer) {
    if (!InUse(pPlayer)) {
        return;
    }
    // The player stays in mRunPlayer, where Play can find it again. If its clip is still on the
    // way, this state makes OnClip drop the answer.
    pPlayer.PlayState = SoundPlayState::Stop;
    pPlayer.switchedOff = false;
    pPlayer.Source().Stop();
}

void SoundManager::Dispose(SoundPlayer& pPlayer) {
    if (!InUse(pPlayer)) {
        return;
    }
    pPlayer.Source().Stop();
    // Needs the name, so it comes before ReturnToPool resets the player. It also removes the clip
    // from the cache, so the next request for the name loads it again.
    mClips.UnloadClip(pPlayer.Name());
    std::erase(mRunPlayer, &pPlayer);
    mRunCount = static_cast<int>(mRunPlayer.size());
    ReturnToPool(pPlayer);
}

template <class Each>
void SoundManager::ForEachRunning(Each pEach) {
    // Works on a copy because Dispose erases from mRunPlayer during the loop. The copied pointers
    // stay valid, as Dispose pools a player without deleting it.
    const std::vector<SoundPlayer*> snapshot = mRunPlayer;
    for (SoundPlayer* player : snapshot) {
        pEach(*player);
    }
}

void SoundManager::PauseAll() {
    ForEachRunning([this](SoundPlayer& p) { Pause(p); });
}
void SoundManager::ResumeAll() {
    ForEachRunning([this](SoundPlayer& p) { Resume(p); });
}
void SoundManager::StopAll() {
    ForEachRunning([this](SoundPlayer& p) { Stop(p); });
}
void SoundManager::DisposeAll() {
    ForEachRunning([this](SoundPlayer& p) { Dispose(p); });
}
void SoundManager::StopByType(SoundType pType) {
    ForEachRunning([this, pType](SoundPlayer& p) {
        if (p.SoundType() == pType) {
            Stop(p);
        }
    });
}

void SoundManager::SwitchSound(bool pIsOn, SoundType pType) {
    // Stored first so that a sound whose clip arrives later is started by the new setting.
    mSwitches.Set(pType, pIsOn);
    ForEachRunning([pIsOn, pType](SoundPlayer& p) {
        if (p.SoundType() != pType) {
            return;
        }
        // Only players silenced by a switch are resumed. An effect paused by its type being
        // switched off goes on when it is switched on; one paused through Pause has no mark and
        // stays paused.
        if (pIsOn && p.switchedOff) {
            p.switchedOff = false;
            p.Source().UnPause();
        } else if (!pIsOn && p.IsSounding()) {
            p.switchedOff = true;
            p.Source().Pause();
        }
    });
}

}  // namespace Vrel
