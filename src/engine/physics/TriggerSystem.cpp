#include "engine/physics/TriggerSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ITriggerHandler.h"

namespace engine {

TriggerSystem::TriggerSystem(World&) {
    Grow();
}

TriggerSystem::~TriggerSystem() = default;

void TriggerSystem::Grow() {
    const std::uint32_t stride = mStride ? mStride * 2 : 64;
    std::vector<std::uint8_t> touching(static_cast<std::size_t>(stride) * stride, 0);
    for (std::uint32_t a = 0; a < mStride; ++a) {
        std::copy_n(mTouching.begin() + static_cast<std::ptrdiff_t>(a) * mStride, mStride,
                    touching.begin() + static_cast<std::ptrdiff_t>(a) * stride);
    }
    mTouching = std::move(touching);
    mStride = stride;
    mSlots.reserve(stride);
    mFree.reserve(stride);
    // Each pair can change at most once per step.
    mEvents.reserve(static_cast<std::size_t>(stride) * (stride - 1) / 2);
}

std::uint8_t& TriggerSystem::Touch(std::uint32_t a, std::uint32_t b) {
    if (a > b) {
        std::swap(a, b);
    }
    return mTouching[static_cast<std::size_t>(a) * mStride + b];
}

std::uint8_t TriggerSystem::Touch(std::uint32_t a, std::uint32_t b) const {
    if (a > b) {
        std::swap(a, b);
    }
    return mTouching[static_cast<std::size_t>(a) * mStride + b];
}

void TriggerSystem::SetTouch(std::uint32_t a, std::uint32_t b, bool touching) {
    std::uint8_t& was = Touch(a, b);
    if ((was != 0) == touching) {
        return;
    }
    was = touching ? 1 : 0;
    if (touching) {
        ++mSlots[a].contacts;
        ++mSlots[b].contacts;
    } else {
        --mSlots[a].contacts;
        --mSlots[b].contacts;
    }
}

std::uint32_t TriggerSystem::Add(BoxCollider2D& collider) {
    std::uint32_t slot;
    if (!mFree.empty()) {
        slot = mFree.back();
        mFree.pop_back();
    } else {
        if (mSlots.size() == mStride) {
            Grow();
        }
        slot = static_cast<std::uint32_t>(mSlots.size());
        mSlots.emplace_back();
    }
    mSlots[slot].collider = &collider;
    mSlots[slot].eligible = false;
    ++mSlots[slot].serial;
    return slot;
}

void TriggerSystem::Remove(std::uint32_t slot) {
    // Normally the contacts ended when the object was destroyed; this covers colliders freed
    // without passing through the world (a template that failed to build).
    for (std::uint32_t other = 0; other < mSlots.size(); ++other) {
        if (other != slot) {
            SetTouch(slot, other, false);
        }
    }
    mSlots[slot].collider = nullptr;
    mSlots[slot].eligible = false;
    ++mSlots[slot].serial;
    mFree.push_back(slot);
}

bool TriggerSystem::Touching(const BoxCollider2D& a, const BoxCollider2D& b) const {
    return &a != &b && Touch(a.mSlot, b.mSlot) != 0;
}

std::size_t TriggerSystem::ContactCount() const {
    std::size_t count = 0;
    for (std::uint32_t a = 0; a < mSlots.size(); ++a) {
        for (std::uint32_t b = a + 1; b < mSlots.size(); ++b) {
            count += Touch(a, b);
        }
    }
    return count;
}

void TriggerSystem::FixedUpdate() {
    for (Slot& slot : mSlots) {
        const BoxCollider2D* collider = slot.collider;
        const GameObject* object = collider ? &collider->GetGameObject() : nullptr;
        slot.eligible =
            object && collider->Enabled() && object->ActiveInHierarchy() && !object->IsDestroying();
        if (slot.eligible) {
            slot.bounds = collider->WorldBounds();
        }
    }
    // Every change is found before any handler runs, so handlers that move or disable colliders
    // affect the next step, not the rest of this one.
    mEvents.clear();
    const auto count = static_cast<std::uint32_t>(mSlots.size());
    // A slot that can touch nothing now and touched nothing before has no pair that changes: most
    // colliders sit on screens that are not showing, and skipping them keeps a step short.
    const auto unchanged = [](const Slot& slot) { return !slot.eligible && slot.contacts == 0; };
    for (std::uint32_t a = 0; a < count; ++a) {
        const Slot& first = mSlots[a];
        if (unchanged(first)) {
            continue;
        }
        for (std::uint32_t b = a + 1; b < count; ++b) {
            const Slot& second = mSlots[b];
            if (unchanged(second)) {
                continue;
            }
            const bool now = first.eligible && second.eligible && first.bounds.Overlaps(second.bounds);
            if (now != (Touch(a, b) != 0)) {
                SetTouch(a, b, now);
                mEvents.push_back({a, b, first.serial, second.serial, now});
            }
        }
    }
    for (std::size_t i = 0; i < mEvents.size(); ++i) {
        Dispatch(mEvents[i]);
    }
}

void TriggerSystem::Dispatch(const Event& event) {
    // An earlier handler may have destroyed either collider.
    if (mSlots[event.a].serial != event.serialA || mSlots[event.b].serial != event.serialB) {
        return;
    }
    BoxCollider2D* a = mSlots[event.a].collider;
    BoxCollider2D* b = mSlots[event.b].collider;
    if (!a || !b) {
        return;
    }
    Notify(*a, *b, event.enter);
    if (mSlots[event.a].serial == event.serialA && mSlots[event.b].serial == event.serialB) {
        Notify(*b, *a, event.enter);
    }
}

void TriggerSystem::Notify(BoxCollider2D& receiver, BoxCollider2D& other, bool enter) {
    GameObject& object = receiver.GetGameObject();
    if (object.IsDestroying()) {
        return;
    }
    const std::uint32_t slot = receiver.mSlot;
    const std::uint32_t serial = mSlots[slot].serial;
    // By index: a handler may add components to its object. A handler that frees its own object
    // (DestroyImmediate) frees the receiver too, which the slot's serial shows.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        auto* behaviour = dynamic_cast<Behaviour*>(object.Components()[i].get());
        auto* handler = dynamic_cast<ITriggerHandler*>(behaviour);
        if (!handler || !behaviour->IsActiveAndEnabled()) {
            continue;
        }
        if (enter) {
            handler->OnTriggerEnter2D(other);
        } else {
            handler->OnTriggerExit2D(other);
        }
        if (mSlots[slot].serial != serial) {
            return;
        }
    }
}

void TriggerSystem::EndContacts(std::uint32_t slot) {
    for (std::uint32_t other = 0; other < mSlots.size(); ++other) {
        if (other == slot || !Touch(slot, other)) {
            continue;
        }
        SetTouch(slot, other, false);
        BoxCollider2D* mine = mSlots[slot].collider;
        BoxCollider2D* theirs = mSlots[other].collider;
        if (mine && theirs) {
            Notify(*theirs, *mine, false);
        }
    }
}

// A collider removed from an object that stays ends its contacts, and both objects hear it.
void TriggerSystem::OnComponentDestroyed(Component& component) {
    for (std::uint32_t slot = 0; slot < mSlots.size(); ++slot) {
        BoxCollider2D* mine = mSlots[slot].collider;
        if (mine != &component) {
            continue;
        }
        mSlots[slot].eligible = false;
        for (std::uint32_t other = 0; other < mSlots.size(); ++other) {
            if (other == slot || !Touch(slot, other)) {
                continue;
            }
            SetTouch(slot, other, false);
            if (BoxCollider2D* theirs = mSlots[other].collider) {
                Notify(*theirs, *mine, false);
            }
            // A handler may have freed either collider; the slots say what is left.
            if (mSlots[slot].collider != mine) {
                return;
            }
            if (BoxCollider2D* theirs = mSlots[other].collider) {
                Notify(*mine, *theirs, false);
            }
        }
    }
}

void TriggerSystem::OnObjectDestroyed(GameObject& object) {
    for (std::uint32_t slot = 0; slot < mSlots.size(); ++slot) {
        if (mSlots[slot].collider && &mSlots[slot].collider->GetGameObject() == &object) {
            mSlots[slot].eligible = false;
            EndContacts(slot);
        }
    }
}

}  // namespace engine
