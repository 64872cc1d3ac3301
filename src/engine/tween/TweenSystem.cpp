/*
 * Animates objects and values from reusable records: Create fills one, Update advances the active
 * ones, and Release returns them to the free list. A handle holds an index and a generation, and
 * Release raises the generation so that older handles stop matching. Getters, setters and
 * completion calls may call back into the system, so a record is checked with Alive after such a
 * call before work on it goes on. Records hold raw pointers to their targets, so OnObjectDestroyed
 * and OnComponentDestroyed have to be called before a target is gone.
 */
#include "engine/tween/TweenSystem.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/time/Clock.h"

namespace engine {

TweenSystem::TweenSystem(World& world) : mWorld(world) {
    mFree.reserve(256);
}

TweenSystem::~TweenSystem() = default;

Tween TweenSystem::Move(GameObject& target, Vec3 worldPosition, double seconds) {
    return Create(Kind::Move, &target, worldPosition, seconds);
}

Tween TweenSystem::LocalMove(GameObject& target, Vec3 localPosition, double seconds) {
    return Create(Kind::LocalMove, &target, localPosition, seconds);
}

Tween TweenSystem::Rotate(GameObject& target, Vec3 localEulerAngles, double seconds) {
    return Create(Kind::Rotate, &target, localEulerAngles, seconds);
}

Tween TweenSystem::RotateZ(GameObject& target, float degrees, double seconds) {
    // Only z is meant to change; x and y keep their values as they are when the tween starts.
    GameObject* object = &target;
    return Float(
        [object] { return object->GetTransform().LocalEulerAngles().z; },
        [object](float z) {
            // x and y are read again at each write, so changes made to them elsewhere during the
            // tween survive.
            object->GetTransform().SetLocalEulerAngles(object->GetTransform().LocalEulerAngles().WithZ(z));
        },
        degrees, seconds, &target);
}

Tween TweenSystem::Scale(GameObject& target, Vec3 localScale, double seconds) {
    return Create(Kind::Scale, &target, localScale, seconds);
}

Tween TweenSystem::Scale(GameObject& target, float uniformScale, double seconds) {
    return Create(Kind::Scale, &target, {uniformScale, uniformScale, uniformScale}, seconds);
}

Tween TweenSystem::Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                         double seconds, GameObject* link, const Component* component) {
    Tween handle = Create(Kind::Float, link, {to, 0, 0}, seconds);
    // The record is looked up only after Create, which may have added it to mRecords. A float
    // tween uses just the x part of the vectors.
    Record& record = mRecords[handle.mIndex];
    record.component = component;
    record.getFloat = std::move(getter);
    record.setFloat = std::move(setter);
    return handle;
}

Tween TweenSystem::Vector(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
                          double seconds, GameObject* link, const Component* component) {
    Tween handle = Create(Kind::Vector, link, to, seconds);
    Record& record = mRecords[handle.mIndex];
    record.component = component;
    record.getVector = std::move(getter);
    record.setVector = std::move(setter);
    return handle;
}

Tween TweenSystem::Create(Kind kind, GameObject* link, Vec3 target, double seconds) {
    std::uint32_t index;
    if (!mFree.empty()) {
        index = mFree.back();
        mFree.pop_back();
    } else {
        index = static_cast<std::uint32_t>(mRecords.size());
        mRecords.emplace_back();
        // Release must never allocate, so the free list always has room for every record.
        if (mFree.capacity() < mRecords.size()) {
            // For example, with room for 256, adding record 257 asks for room for 514.
            mFree.reserve(mRecords.size() * 2);
        }
    }
    Record& record = mRecords[index];
    // Release raised this number when the record was last used, so handles to the earlier tween
    // already fail to match.
    const std::uint32_t generation = record.generation;
    record.active = true;
    record.started = false;
    // A tween created by a callback during Update may land in a slot the loop has yet to reach.
    // The mark makes it wait for the next update instead of receiving a frame's time from before
    // it existed.
    record.fresh = mUpdating;
    mHasFresh = mHasFresh || mUpdating;
    record.relative = false;
    record.unscaled = false;
    record.kind = kind;
    record.ease = Ease::Linear;
    record.loopType = LoopType::Restart;
    record.loops = 1;
    record.overshoot = kDefaultOvershoot;
    // A zero or negative duration becomes 0, which Advance finishes as soon as the delay is over.
    record.duration = seconds > 0 ? seconds : 0;
    record.delay = 0;
    record.elapsed = 0;
    record.target = target;
    record.link = link;
    ++mActive;
    return Tween(this, index, generation);
}

bool TweenSystem::Alive(std::uint32_t index, std::uint32_t generation) const {
    return index < mRecords.size() && mRecords[index].active && mRecords[index].generation == generation;
}

TweenSystem::Record* TweenSystem::Find(const Tween& handle) {
    return Alive(handle.mIndex, handle.mGeneration) ? &mRecords[handle.mIndex] : nullptr;
}

const TweenSystem::Record* TweenSystem::Find(const Tween& handle) const {
    return Alive(handle.mIndex, handle.mGeneration) ? &mRecords[handle.mIndex] : nullptr;
}

// The transform kinds use link without a null check: their creating methods take the object by
// reference, and its destruction has to release the record first.
Vec3 TweenSystem::Read(const Record& record) const {
    switch (record.kind) {
        case Kind::Move:
            return record.link->GetTransform().WorldPosition();
        case Kind::LocalMove:
            return record.link->GetTransform().LocalPosition();
        case Kind::Rotate:
            return record.link->GetTransform().LocalEulerAngles();
        case Kind::Scale:
            return record.link->GetTransform().LocalScale();
        case Kind::Float:
            return {record.getFloat ? record.getFloat() : 0.0f, 0, 0};
        case Kind::Vector:
            return record.getVector ? record.getVector() : Vec3{};
    }
    return {};
}

void TweenSystem::Write(Record& record, Vec3 value) {
    switch (record.kind) {
        case Kind::Move:
            record.link->GetTransform().SetWorldPosition(value);
            break;
        case Kind::LocalMove:
            record.link->GetTransform().SetLocalPosition(value);
            break;
        case Kind::Rotate:
            record.link->GetTransform().SetLocalEulerAngles(value);
            break;
        case Kind::Scale:
            record.link->GetTransform().SetLocalScale(value);
            break;
        case Kind::Float:
            if (record.setFloat) {
                record.setFloat(value.x);
            }
            break;
        case Kind::Vector:
            if (record.setVector) {
                record.setVector(value);
            }
            break;
    }
}

void TweenSystem::Capture(Record& record) {
    record.started = true;
    record.from = Read(record);
    // Starting at 3 with a target of 2, a relative tween ends at 5 and an absolute one at 2.
    record.to = record.relative ? record.from + record.target : record.target;
}

// A yoyo of 2 loops goes out and back, so it ends at the start value; one of 3 ends at the end
// value. The loops > 0 test keeps a negative, endless count such as -2 from passing as even:
// completing that tween lands on the end value.
Vec3 TweenSystem::EndValue(const Record& record) const {
    const bool endsBackAtStart =
        record.loopType == LoopType::Yoyo && record.loops > 0 && record.loops % 2 == 0;
    return endsBackAtStart ? record.from : record.to;
}

void TweenSystem::Update() {
    const Clock& clock = mWorld.GetClock();
    mUpdating = true;
    // The count is fixed before the loop, so records appended by callbacks are not visited this
    // frame; the fresh mark covers reused slots below it.
    const std::size_t count = mRecords.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Record& record = mRecords[i];
        if (!record.active || record.fresh) {
            continue;
        }
        Advance(static_cast<std::uint32_t>(i),
                record.unscaled ? clock.UnscaledDeltaTime() : clock.DeltaTime());
    }
    mUpdating = false;
    // The flag saves a pass over the records in frames where no callback created a tween.
    if (mHasFresh) {
        for (Record& record : mRecords) {
            record.fresh = false;
        }
        mHasFresh = false;
    }
}

void TweenSystem::Advance(std::uint32_t index, double delta) {
    Record& record = mRecords[index];
    const std::uint32_t generation = record.generation;
    // Elapsed time includes the delay, so time beyond it is not lost: a delay of 0.5 and an
    // elapsed 0.6 start the tween 0.1 s in.
    record.elapsed += delta;
    if (record.elapsed + Clock::kTimeTolerance < record.delay) {
        return;
    }
    if (!record.started) {
        Capture(record);
        if (!Alive(index, generation)) {
            return;  // the getter ended its own tween
        }
    }
    const double played = record.elapsed - record.delay;
    const double loops = record.loops < 0 ? INFINITY : static_cast<double>(record.loops);
    // Testing the duration first keeps zero times infinity, which is not a number, from deciding
    // the comparison, and protects the division below.
    if (record.duration <= 0 || played + Clock::kTimeTolerance >= record.duration * loops) {
        Finish(index);
        return;
    }
    // With a duration of 2 and 3.5 s played, cycles is 1.75: loop 1, progress 0.75. In a yoyo, odd
    // loops run backwards, so the curve is evaluated at 0.25.
    const double cycles = played / record.duration;
    const double loop = std::floor(cycles);
    const double progress = cycles - loop;
    const bool backwards = record.loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0;
    // Progress is mirrored before easing, so the way back retraces the same curve in reverse.
    const double eased = Evaluate(record.ease, backwards ? 1 - progress : progress, record.overshoot);
    // The write comes last because the setter may end this tween, after which the record must not
    // be used. Back eases make the factor leave 0 to 1, so values can pass either end.
    Write(record, record.from + (record.to - record.from) * static_cast<float>(eased));
}

void TweenSystem::Finish(std::uint32_t index) {
    Record& record = mRecords[index];
    const std::uint32_t generation = record.generation;
    // The exact end value, not from + (to - from) * 1, which can miss it by a rounding step.
    Write(record, EndValue(record));
    // The setter may have ended this tween. A second Release would list the index twice, and two
    // later tweens would share one record.
    if (!Alive(index, generation)) {
        return;
    }
    // The call is moved out and the record released before it runs: the callback may start a tween
    // that takes this very record, and the finished handle must already be inactive.
    std::function<void()> onComplete = std::move(record.onComplete);
    Release(index);
    if (onComplete) {
        onComplete();
    }
}

// Ends a tween without writing a value or calling on-complete. The record must be active, since
// mActive is lowered unconditionally. Emptying the functions also destroys whatever they captured.
void TweenSystem::Release(std::uint32_t index) {
    Record& record = mRecords[index];
    record.active = false;
    record.fresh = false;
    ++record.generation;
    record.link = nullptr;
    record.component = nullptr;
    record.getFloat = nullptr;
    record.setFloat = nullptr;
    record.getVector = nullptr;
    record.setVector = nullptr;
    record.onComplete = nullptr;
    mFree.push_back(index);
    --mActive;
}

void TweenSystem::Kill(const Tween& handle, bool complete) {
    Record* record = Find(handle);
    if (!record) {
        return;
    }
    if (!complete) {
        Release(handle.mIndex);
        return;
    }
    // A tween completed before its delay is over has no start or end value yet, and a relative
    // target or an even yoyo cannot be resolved without them.
    if (!record->started) {
        Capture(*record);
        if (!Alive(handle.mIndex, handle.mGeneration)) {
            return;
        }
    }
    Finish(handle.mIndex);
}

void TweenSystem::KillAll(GameObject& target, bool complete) {
    // Unlike in Update, the size is read on each pass, so matching tweens appended by a completion
    // call are ended too.
    for (std::size_t i = 0; i < mRecords.size(); ++i) {
        const Record& record = mRecords[i];
        if (record.active && record.link == &target) {
            // A handle made from the current generation takes the same path as a caller's Kill,
            // including its check after the capture.
            Kill(Tween(this, static_cast<std::uint32_t>(i), record.generation), complete);
        }
    }
}

void TweenSystem::KillAll(bool complete) {
    for (std::size_t i = 0; i < mRecords.size(); ++i) {
        const Record& record = mRecords[i];
        if (record.active) {
            Kill(Tween(this, static_cast<std::uint32_t>(i), record.generation), complete);
        }
    }
}

std::size_t TweenSystem::ActiveCount() const {
    return mActive;
}

// The records are released directly, not completed, because completing would write to an object
// that is going away.
void TweenSystem::OnObjectDestroyed(GameObject& object) {
    for (std::size_t i = 0; i < mRecords.size(); ++i) {
        if (mRecords[i].active && mRecords[i].link == &object) {
            Release(static_cast<std::uint32_t>(i));
        }
    }
}

// Only Float and Vector set a component, so transform tweens of the same object carry on.
void TweenSystem::OnComponentDestroyed(Component& component) {
    for (std::size_t i = 0; i < mRecords.size(); ++i) {
        if (mRecords[i].active && mRecords[i].component == &component) {
            Release(static_cast<std::uint32_t>(i));
        }
    }
}

// The handle's calls live here so they can reach the record without exposing it.

bool Tween::IsActive() const {
    // A default handle has no system and is inactive. Other handles keep a bare pointer, so they
    // must not be used once the system is destroyed.
    return mSystem && mSystem->Find(*this);
}

// Like the other setters, this returns the handle even when the tween has ended, so a chain of
// calls just has no effect.
Tween& Tween::SetEase(Ease ease, double overshoot) {
    if (auto* record = mSystem ? mSystem->Find(*this) : nullptr) {
        record->ease = ease;
        record->overshoot = overshoot;
    }
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    if (auto* record = mSystem ? mSystem->Find(*this) : nullptr) {
        // The delay counts from the tween's first advance, not from this call, because it is
        // compared with the total elapsed time.
        record->delay = seconds > 0 ? seconds : 0;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* record = mSystem ? mSystem->Find(*this) : nullptr) {
        record->relative = relative;
        // Once started, the end value is already computed, so it is worked out again from the
        // captured start, not from the current value.
        if (record->started) {
            record->to = relative ? record->from + record->target : record->target;
        }
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto* record = mSystem ? mSystem->Find(*this) : nullptr) {
        // Zero loops would make the total playing time 0 and finish the tween at once, so it
        // counts as one.
        record->loops = count == 0 ? 1 : count;
        record->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* record = mSystem ? mSystem->Find(*this) : nullptr) {
        record->unscaled = unscaled;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> call) {
    if (auto* record = mSystem ? mSystem->Find(*this) : nullptr) {
        // A later call replaces the earlier one; they do not add up.
        record->onComplete = std::move(call);
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (mSystem) {
        mSystem->Kill(*this, complete);
    }
}

}  // namespace engine
