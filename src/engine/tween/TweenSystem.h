#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldSubsystem.h"
#include "engine/tween/Tween.h"

namespace engine {

class Component;
class GameObject;
class World;

// Runs every tween of a world, once per frame after Update and the scheduler, on game time (or
// unscaled time per tween). Records are pooled and recycled: once the pool has grown to the most
// tweens ever running at once, starting and running tweens allocate nothing (a callback whose
// captures exceed std::function's small buffer still allocates when it is stored).
//
// A tween bound to an object ends silently (no on-complete) when the object is destroyed.
// Rotations tween the local euler angles as plain numbers, so 1080 degrees turn three times.
class TweenSystem : public WorldSubsystem {
  public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    // Transform tweens.
    Tween Move(GameObject& target, Vec3 worldPosition, double seconds);
    Tween LocalMove(GameObject& target, Vec3 localPosition, double seconds);
    Tween Rotate(GameObject& target, Vec3 localEulerAngles, double seconds);
    Tween RotateZ(GameObject& target, float degrees, double seconds);
    Tween Scale(GameObject& target, Vec3 localScale, double seconds);
    Tween Scale(GameObject& target, float uniformScale, double seconds);

    // Any value reached through a getter and a setter. With `link`, the tween ends when that
    // object is destroyed, and with `component` also when that component alone is; without, the
    // callbacks must stay valid until the tween ends.
    Tween Float(std::function<float()> getter, std::function<void(float)> setter, float to, double seconds,
                GameObject* link = nullptr, const Component* component = nullptr);
    Tween Vector(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, double seconds,
                 GameObject* link = nullptr, const Component* component = nullptr);

    // Ends every tween bound to `target`, optionally jumping each to its end first.
    void KillAll(GameObject& target, bool complete = false);
    void KillAll(bool complete = false);
    std::size_t ActiveCount() const;

    void Update() override;
    void OnObjectDestroyed(GameObject& object) override;
    void OnComponentDestroyed(Component& component) override;

  private:
    friend class Tween;

    enum class Kind : std::uint8_t { Move, LocalMove, Rotate, Scale, Float, Vector };

    struct Record {
        std::uint32_t generation = 1;
        bool active = false;
        bool started = false;  // the delay is over and the start value was captured
        bool fresh = false;    // created during this system's own update; first runs next frame
        bool relative = false;
        bool unscaled = false;
        Kind kind = Kind::Float;
        Ease ease = Ease::Linear;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        double overshoot = kDefaultOvershoot;
        double duration = 0;
        double delay = 0;
        double elapsed = 0;
        Vec3 target{};  // the end value, or the amount to add when relative
        Vec3 from{};
        Vec3 to{};
        GameObject* link = nullptr;
        const Component* component = nullptr;
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<Vec3()> getVector;
        std::function<void(Vec3)> setVector;
        std::function<void()> onComplete;
    };

    Tween Create(Kind kind, GameObject* link, Vec3 target, double seconds);
    Record* Find(const Tween& handle);
    const Record* Find(const Tween& handle) const;
    bool Alive(std::uint32_t index, std::uint32_t generation) const;
    void Advance(std::uint32_t index, double delta);
    void Capture(Record& record);
    Vec3 Read(const Record& record) const;
    void Write(Record& record, Vec3 value);
    // Puts the tween at its final value, releases it and calls on-complete.
    void Finish(std::uint32_t index);
    void Release(std::uint32_t index);
    void Kill(const Tween& handle, bool complete);
    Vec3 EndValue(const Record& record) const;

    World& mWorld;
    std::deque<Record> mRecords;  // a deque: records keep their address while the pool grows
    std::vector<std::uint32_t> mFree;
    std::size_t mActive = 0;
    bool mUpdating = false;
    bool mHasFresh = false;
};

}  // namespace engine
