#pragma once

#include <cstdint>
#include <string>

#include "framework/core/callback/LuGameAction.h"
#include "framework/core/container/CusLinkedList.h"
#include "framework/core/pool/IReference.h"

namespace Vrel {

enum class TimerType : int { GameFrame = 1, GameSecond = 2, WorldSecond = 3, LateFrame = 4 };
enum class TimerState : int { None = 0, Prepare = 1, Running = 2, Call = 3, Pause = 4, Stop = 5 };

// One pooled timer record. Its generation changes each time it goes back to the pool, so a
// handle kept by an earlier owner can tell that the record now belongs to someone else.
class TimerOperation : public IReference {
  public:
    TimerOperation() = default;

    void Born() override {}
    void Clear() override;
    void Init(TimerType pType);

    TimerOperation& SetGap(float pGap);
    TimerOperation& SetLoop(int pLoop);
    TimerOperation& SetDelay(float pDelay);
    TimerOperation& SetId(std::string pId);
    TimerOperation& Pause();
    TimerOperation& Resume();
    TimerOperation& Stop();
    TimerOperation& OnComplete(LuGameAction<> pCallback);

    TimerType type() const { return mType; }
    TimerState state() const { return mState; }
    const std::string& id() const { return mId; }
    int loop() const { return mLoop; }
    std::uint32_t generation() const { return mGeneration; }

  private:
    friend class TimerManager;
    static bool IsFrameType(TimerType pType) {
        return pType == TimerType::GameFrame || pType == TimerType::LateFrame;
    }
    void Reset(TimerType pType, TimerState pState);

    std::int64_t mFrame = 1;
    double mSecond = 0;
    float mGap = 1;
    int mLoop = 0;
    double mDelay = 0;
    std::string mId;
    bool mIsDelayCall = true;
    TimerType mType = TimerType::GameFrame;
    TimerState mState = TimerState::None;
    LuGameAction<> mCallback;
    std::uint32_t mGeneration = 0;
    // Where the record sits in the manager's list while registered.
    CusLinkedListNode<TimerOperation*>* mNode = nullptr;
};

// What callers hold: a timer record checked against the generation it was handed out with.
// Once the timer is removed and its record reused, every call through an old handle does nothing.
class ITimerOperation {
  public:
    ITimerOperation() = default;
    explicit ITimerOperation(TimerOperation* pTimer)
        : mTimer(pTimer), mGeneration(pTimer ? pTimer->generation() : 0) {}

    // The record while this handle's timer still owns it, else none.
    TimerOperation* Get() const { return mTimer && mTimer->generation() == mGeneration ? mTimer : nullptr; }
    bool IsNone() const { return Get() == nullptr; }

    ITimerOperation& SetGap(float pGap) {
        return Apply([&](TimerOperation& t) { t.SetGap(pGap); });
    }
    ITimerOperation& SetLoop(int pLoop) {
        return Apply([&](TimerOperation& t) { t.SetLoop(pLoop); });
    }
    ITimerOperation& SetDelay(float pDelay) {
        return Apply([&](TimerOperation& t) { t.SetDelay(pDelay); });
    }
    ITimerOperation& SetId(std::string pId) {
        return Apply([&](TimerOperation& t) { t.SetId(std::move(pId)); });
    }
    ITimerOperation& Pause() {
        return Apply([](TimerOperation& t) { t.Pause(); });
    }
    ITimerOperation& Resume() {
        return Apply([](TimerOperation& t) { t.Resume(); });
    }
    ITimerOperation& Stop() {
        return Apply([](TimerOperation& t) { t.Stop(); });
    }

    friend bool operator==(const ITimerOperation& a, const ITimerOperation& b) {
        return a.mTimer == b.mTimer && a.mGeneration == b.mGeneration;
    }

  private:
    template <class Change>
    ITimerOperation& Apply(Change change) {
        if (TimerOperation* timer = Get()) {
            change(*timer);
        }
        return *this;
    }

    TimerOperation* mTimer = nullptr;
    std::uint32_t mGeneration = 0;
};

}  // namespace Vrel
