#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumbra {

// What a session's start is waiting for, for the loading screen to say.
struct SessionWait {
    enum class Kind { Nothing, Connecting, Retrying, Failed };
    Kind What = Kind::Nothing;
    // Connecting: whole seconds without an answer so far; Retrying: whole seconds until the retry.
    std::int32_t Seconds = 0;
    bool operator==(const SessionWait&) const = default;
};

// The service client's session as the game shell uses it. Start is asynchronous: `done` runs on
// the main thread with whether the session started.
class IServiceSession {
  public:
    virtual ~IServiceSession() = default;
    virtual void Start(const std::string& appId, const std::string& appKey,
                       const std::string& defaultConfigJson, std::function<void(bool started)> done) = 0;
    virtual SessionWait Waiting() const = 0;
    // The service's clock, milliseconds since 1970-01-01 UTC.
    virtual std::int64_t RemoteUtcTimestamp() const = 0;
    // The control data chosen for the player: a JSON object of table texts.
    virtual std::string ControlData() = 0;
    virtual bool IsOrganic() const = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void AddAsset(const std::string& code, std::int32_t amount) = 0;
    virtual void SubAsset(const std::string& code, std::int32_t amount) = 0;
    virtual void AddBehaviour(const std::string& code, std::int32_t value) = 0;
};

// The application framework's start (it broadcasts its launch and enter-game states).
class IAppFramework {
  public:
    virtual ~IAppFramework() = default;
    virtual void Init() = 0;
};

// How a shown advert ended, as the ad module reports it.
enum class AdErrorCode {
    None = 0,        // shown and closed with its reward or impression
    Loading = 1,     // none was ready
    DisplayErr = 2,  // another advert was on screen
    NoInst = 3,      // the module has no ad source
    NoReward = 4,    // ended without its reward (closed early, failed to play)
};

// The ad module as the game asks of it. Show callbacks run on the main thread.
class IAdvertService {
  public:
    virtual ~IAdvertService() = default;
    // An empty key means the module's own setting.
    virtual void StartInit(const std::string& appKey) = 0;
    virtual bool HasVideo() const = 0;
    virtual void ShowVideo(std::function<void(AdErrorCode)> done) = 0;
    virtual bool HasFull() const = 0;
    virtual void ShowFull(std::function<void(AdErrorCode)> done) = 0;
};

class ISocialLogin {
  public:
    virtual ~ISocialLogin() = default;
    virtual void Init() = 0;
};

class IAttribution {
  public:
    virtual ~IAttribution() = default;
    virtual void SetDebugLog(bool enabled) = 0;
    virtual void Start(const std::string& attributionKey) = 0;
    // Hands the event pipeline's events to the attribution SDK from now on.
    virtual void AttachReporter() = 0;
};

// The service's news messages for the main screen's banner. `done` runs on the main thread with the
// messages in order, empty when there are none or the call failed. It is taken by reference so
// that a fetch answered at once costs no copy of the caller's callback (the main screen asks every
// minute while the reels run); a service that answers later keeps a copy.
class IMarqueeService {
  public:
    using Done = std::function<void(std::vector<std::string> messages)>;
    virtual ~IMarqueeService() = default;
    virtual void FetchMarquee(const Done& done) = 0;
};

// Music and sound effects.
class IGameAudio {
  public:
    virtual ~IGameAudio() = default;
    virtual void PlayMusic(const std::string& name) = 0;
    // Cross-fades to the music of the screen that opens.
    virtual void ChangeMusic(const std::string& name) = 0;
    // On a free effect channel; a looped effect runs until it is stopped or faded out.
    virtual void PlaySound(const std::string& name, bool isLoop) = 0;
    virtual void StopSound(const std::string& name) = 0;
    // Lowers every channel playing that effect to silence, then stops it.
    virtual void FadeOutSound(const std::string& name) = 0;
    // 0: sound on, 1: off.
    virtual int AudioState() const = 0;
    virtual void SetAudioState(int state) = 0;
};

}  // namespace lumbra
