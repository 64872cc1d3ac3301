#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/module/LuGameModule.h"
#include "framework/ui/pool/NodeWatch.h"
#include "framework/ui/sound/SoundClipHelper.h"
#include "framework/ui/sound/SoundPlayer.h"
#include "framework/ui/sound/SoundSwitchHelper.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Vrel {

// The sound module (LumbraApp::Sound): named clips from the music bundles played through a pool
// of players under the persistent object "[SoundGo]" (which carries the world's audio listener, and
// is published as TransformHub::rootSound), each sound of a type the player can switch
// off (the switches are stored). A sound of a type switched off starts paused and sounds when its
// type is switched on again; switching one type never touches the sounds of another.
class SoundManager : public LuGameModule {
  public:
    static constexpr const char* kRootName = "[SoundGo]";
    static constexpr int kPoolSize = 10;

    // Called with the clip's name, and whether it was found and read.
    using PreloadCallback = std::function<void(const std::string& pName, bool pLoaded)>;

    SoundManager();
    ~SoundManager() override;

    void OnEvent(ModuleState pState) override;

    SoundPlayer* PlayBgm(const std::string& pName);
    SoundPlayer* PlayUI(const std::string& pName);
    SoundPlayer* PlayEff(const std::string& pName);
    SoundPlayer* PlaySkill(const std::string& pName);
    // None when there is no sound root (no world attached when the module was made).
    SoundPlayer* Play(AssetSubType pSubType, const std::string& pName, SoundType pType, SoundPlayMode pMode);
    void Preload(AssetSubType pSubType, const std::string& pName, PreloadCallback pCallback);

    // By name: the first player in use with that name; a name or player not in use is ignored.
    void Pause(const std::string& pName);
    void Resume(const std::string& pName);
    void Stop(const std::string& pName);
    void Dispose(const std::string& pName);
    void Pause(SoundPlayer& pPlayer);
    // Un-pauses without changing the state; a sound whose type is switched off stays silent.
    void Resume(SoundPlayer& pPlayer);
    void Stop(SoundPlayer& pPlayer);
    void Dispose(SoundPlayer& pPlayer);
    void PauseAll();
    void ResumeAll();
    void StopAll();
    void DisposeAll();
    void StopByType(SoundType pType);

    // Sets and stores the type's switch, then resumes (on) or pauses (off) the sounds of that type.
    void SwitchSound(bool pIsOn, SoundType pType);
    // True when the type is switched on.
    bool IsMute(SoundType pType) const { return mSwitches.IsOn(pType); }

    const std::vector<SoundPlayer*>& RunPlayers() const { return mRunPlayer; }
    std::size_t PoolCount() const { return mPlayerPool.size(); }
    SoundClipHelper& Clips() { return mClips; }

  private:
    void Init();
    void Clear();
    void Start(SoundPlayer& pPlayer);
    void OnClip(SoundPlayer& pPlayer, std::uint32_t pTicket,
                const std::shared_ptr<const engine::AudioClip>& pClip);
    SoundPlayer* FindRunning(const std::string& pName) const;
    SoundPlayer& TakeFromPool();
    void ReturnToPool(SoundPlayer& pPlayer);
    bool InUse(const SoundPlayer& pPlayer) const;
    template <class Each>
    void ForEachRunning(Each pEach);

    engine::World* mWorld = nullptr;
    engine::GameObject* mRoot = nullptr;
    std::vector<std::unique_ptr<SoundPlayer>> mPlayers;  // every player, pooled or in use
    std::vector<SoundPlayer*> mPlayerPool;
    std::vector<SoundPlayer*> mRunPlayer;
    int mRunCount = 0;
    SoundClipHelper mClips;
    SoundSwitchHelper mSwitches;
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
    std::shared_ptr<NodeDestroyed> mOnDestroyed;
};

}  // namespace Vrel
