/*
 * Turns template JSON into motion components, with one function for each type name that
 * RegisterMotionComponents enters in the registry. Each function checks the keys, adds its
 * component to the object and passes the values on through setters. The range checks here throw
 * std::invalid_argument with a text that names the property or the animation.
 */
#include "engine/anim/MotionComponents.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PropertyReader.h"

namespace engine {
namespace {

using nlohmann::json;

using property::CheckKeys;
using property::Read;
using property::ReadVec2;

void AddCollider(GameObject& object, const json& properties) {
    CheckKeys(properties, {"size", "offset", "enabled"});
    auto& collider = object.AddComponent<BoxCollider2D>();
    // An absent size differs from a size of zero: only a given one reaches SetSize, and a given 0
    // passes the check.
    if (properties.contains("size")) {
        const Vec2 size = ReadVec2(properties, "size", {});
        if (size.x < 0 || size.y < 0) {
            throw std::invalid_argument("property \"size\" must not be negative");
        }
        collider.SetSize(size);
    }
    collider.SetOffset(ReadVec2(properties, "offset", {}));
    collider.SetEnabled(Read(properties, "enabled", true));
}

void AddAudioSource(GameObject& object, const json& properties) {
    CheckKeys(properties, {"clip", "loop", "volume", "mute", "playOnAwake", "bus"});
    const std::string bus = Read<std::string>(properties, "bus", "effects");
    // With other names refused here, the choice at the end can take whatever is not music as
    // effects.
    if (bus != "effects" && bus != "music") {
        throw std::invalid_argument("property \"bus\" must be \"effects\" or \"music\", not \"" + bus + "\"");
    }
    const float volume = Read(properties, "volume", 1.0f);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(volume >= 0 && volume <= 1)) {
        throw std::invalid_argument("property \"volume\" must be between 0 and 1");
    }
    // An absent or empty name is no error: the source is then made with a null clip.
    const std::string clip = Read<std::string>(properties, "clip", "");
    // The clip is read first, so a missing sound leaves no half-made component behind.
    auto loaded = clip.empty() ? nullptr : object.GetWorld().Get<AudioClips>().Load(clip);
    auto& source = object.AddComponent<AudioSource>();
    source.SetClip(std::move(loaded));
    source.SetLoop(Read(properties, "loop", false));
    source.SetVolume(volume);
    source.SetMute(Read(properties, "mute", false));
    source.SetPlayOnAwake(Read(properties, "playOnAwake", false));
    source.SetBus(bus == "music" ? AudioBus::Music : AudioBus::Effects);
}

// Walks the animations twice: the first pass only checks, so a bad length throws before the
// component exists, and the second defines them. With start at 1.2 and breath at -1, nothing is
// added.
void AddSkeleton(GameObject& object, const json& properties) {
    CheckKeys(properties, {"animations", "animation", "loop"});
    const auto animations = properties.find("animations");
    if (animations == properties.end() || !animations->is_object() || animations->empty()) {
        throw std::invalid_argument(
            "property \"animations\" must name at least one animation and its seconds");
    }
    for (const auto& [name, seconds] : animations->items()) {
        // Zero is allowed; such an animation completes the first time it is advanced.
        if (!seconds.is_number() || seconds.get<double>() < 0) {
            throw std::invalid_argument("animation \"" + name + "\" needs a length in seconds of 0 or more");
        }
    }
    const std::string starting = Read<std::string>(properties, "animation", "");
    if (!starting.empty() && !animations->contains(starting)) {
        throw std::invalid_argument("property \"animation\" names \"" + starting +
                                    "\", which is not defined");
    }
    // Has an effect only together with a starting animation.
    const bool loop = Read(properties, "loop", false);
    auto& skeleton = object.AddComponent<SkeletonAnimation>();
    for (const auto& [name, seconds] : animations->items()) {
        skeleton.DefineAnimation(name, seconds.get<double>());
    }
    // Has to follow the definitions, because SetAnimation refuses a name it does not know with a
    // mere warning. Without a starting name the skeleton stays idle until SetAnimation or
    // AddAnimation is called.
    if (!starting.empty()) {
        skeleton.SetAnimation(starting, loop);
    }
}

}  // namespace

// These strings are the "type" values in the templates, so renaming one breaks the templates that
// use it.
void RegisterMotionComponents(ComponentRegistry& registry) {
    registry.Register("BoxCollider2D", AddCollider);
    registry.Register("AudioSource", AddAudioSource);
    registry.Register("SkeletonAnimation", AddSkeleton);
}

}  // namespace engine
