/*
 * Flattens the scene tree into draw commands, depth first. Visit carries the matrix, group alpha
 * and clip down by accumulating them at each node, and adds a node's graphics before its children
 * so that children land on top. Commands point into the tree rather than copying it, so the list
 * is usable only while those objects live.
 */
#include "engine/ui/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

Color Multiply(const Color& a, const Color& b, float alpha) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha};
}

}  // namespace

void DrawList::Build(const World& world) {
    mCommands.clear();
    for (const auto& root : world.Roots()) {
        Visit(*root, Affine2D{}, 1.0f, false, Rect{});
    }
}

void DrawList::Visit(const GameObject& node, const Affine2D& parentMatrix, float alpha, bool clipped,
                     Rect clip) {
    if (!node.ActiveInHierarchy()) {
        return;
    }
    const Transform& transform = node.GetTransform();
    const Affine2D matrix = parentMatrix * transform.LocalMatrix();
    const Rect local = transform.LocalRect();
    bool masks = false;
    // Groups and masks are gathered before any graphic is drawn, so a group affects the graphics
    // on its own object whatever the component order.
    for (const auto& component : node.Components()) {
        if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            group && group->Enabled()) {
            // With 0.5 inherited and a group alpha of 0.8 the result is 0.4, or 0.8 if the group
            // ignores its parents.
            alpha = group->IgnoreParentGroups() ? group->Alpha() : alpha * group->Alpha();
        } else if (const auto* mask = dynamic_cast<const RectMask*>(component.get());
                   mask && mask->Enabled()) {
            masks = true;
        }
    }
    // This decides only the node's own graphics. Children are still visited, since they may lie
    // outside a zero-sized parent or regain alpha through a group that ignores its parents.
    const bool visible = local.width > 0 && local.height > 0 && alpha > 0 &&
                         (!clipped || (clip.width > 0 && BoundsOf(local, matrix).Overlaps(clip)));
    for (const auto& component : node.Components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(component.get());
        if (!visible || !graphic || !graphic->Enabled()) {
            continue;
        }
        DrawCommand command;
        command.object = &node;
        command.matrix = matrix;
        command.rect = local;
        command.color = Multiply(graphic->GetColor(), graphic->Tint(), alpha);
        command.clipped = clipped;
        command.clip = clip;
        // The graphic's own colour or tint can be transparent even where the group alpha is not.
        if (command.color.a <= 0) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            if (image->Type() == ImageType::Filled && image->FillAmount() <= 0) {
                continue;
            }
            command.kind = image->Sprite().empty() ? DrawKind::Shape : DrawKind::Sprite;
            command.image = image;
        } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            if (text->GetText().empty()) {
                continue;
            }
            command.kind = DrawKind::Text;
            command.text = text;
        } else {
            continue;
        }
        mCommands.push_back(command);
    }
    // The mask takes effect only after the node's own graphics were added, so they keep the
    // inherited clip. Nested masks narrow it: the subtree shows only where they overlap.
    if (masks) {
        const Rect bounds = BoundsOf(local, matrix);
        clip = clipped ? Intersect(clip, bounds) : bounds;
        clipped = true;
        if (clip.width <= 0) {
            return;  // the mask shows nothing of its subtree
        }
    }
    for (const auto& child : node.Children()) {
        // Alpha and clip are passed by value, so what one child changes does not reach its
        // siblings.
        Visit(*child, matrix, alpha, clipped, clip);
    }
}

}  // namespace engine
