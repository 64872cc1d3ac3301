#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Graphic;
class Image;
class Text;
class World;

enum class DrawKind { Shape, Sprite, Text };

// One thing to draw, in back-to-front order. `matrix` maps the element's local space (where
// `rect` lies) to the canvas (y up, origin at the centre). `color` already carries the tint and
// every canvas group's alpha above the element. The image or text itself holds the shape, fill,
// sprite path or runs.
struct DrawCommand {
    DrawKind kind = DrawKind::Shape;
    const GameObject* object = nullptr;
    const Image* image = nullptr;  // Shape and Sprite
    const Text* text = nullptr;    // Text
    Affine2D matrix{};
    Rect rect{};
    Color color{};
    bool clipped = false;
    Rect clip{};  // canvas space, when clipped
};

// The frame's draw commands from a walk of the scene tree: roots and children in order, later
// ones on top; inactive objects, disabled graphics, invisible ones (zero alpha or size) and those
// wholly outside their mask are left out. Rebuilding reuses the same storage, so a steady frame
// allocates nothing.
class DrawList {
  public:
    DrawList() { mCommands.reserve(256); }

    void Build(const World& world);
    const std::vector<DrawCommand>& Commands() const { return mCommands; }

  private:
    void Visit(const GameObject& node, const Affine2D& parentMatrix, float alpha, bool clipped, Rect clip);

    std::vector<DrawCommand> mCommands;
};

}  // namespace engine
