#pragma once

namespace engine {

class ComponentRegistry;

// Lets templates name the trigger, audio and animation components:
//
//   { "type": "BoxCollider2D", "size": [w, h], "offset": [x, y], "enabled": true }
//       (without "size" the box is the object's own rectangle)
//   { "type": "AudioSource", "clip": "Sounds/slot_win", "loop": false, "volume": 1, "mute": false,
//     "playOnAwake": false, "bus": "effects" | "music" }
//   { "type": "SkeletonAnimation", "animations": { "start": 1.2, "breath": 0.8 },
//     "animation": "breath", "loop": true }
//
// Unknown properties and bad values are errors, naming the property.
void RegisterMotionComponents(ComponentRegistry& registry);

}  // namespace engine
