/*
 * Walks the scene tree in draw order and keeps the last node the point hits, so a child or a later
 * sibling replaces whatever was hit before it. Each node hands its matrix and blocking flag down
 * to its children, while the hit is shared by the whole walk and carries over from one root to the
 * next. A canvas group changes the flag for its own node and those below, and a mask can end the
 * walk at its node.
 */
#include "engine/ui/Raycaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

struct Walk {
    Vec2 point;
    GameObject* hit = nullptr;

    void Visit(GameObject& node, const Affine2D& parentMatrix, bool blocks) {
        if (!node.ActiveInHierarchy()) {
            return;
        }
        const Transform& transform = node.GetTransform();
        const Affine2D matrix = parentMatrix * transform.LocalMatrix();
        const Rect local = transform.LocalRect();
        bool hitTarget = false;
        bool masked = false;
        for (const auto& component : node.Components()) {
            if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
                group && group->Enabled()) {
                blocks =
                    group->IgnoreParentGroups() ? group->BlocksRaycasts() : blocks && group->BlocksRaycasts();
            } else if (const auto* graphic = dynamic_cast<const Graphic*>(component.get())) {
                hitTarget = hitTarget || (graphic->Enabled() && graphic->RaycastTarget());
            } else if (const auto* mask = dynamic_cast<const RectMask*>(component.get());
                       mask && mask->Enabled()) {
                masked = true;
            }
        }
        Affine2D inverse;
        // The point is taken into the node's own space, so a rotated or scaled rectangle is tested
        // by its real shape. A matrix without an inverse, such as one with zero scale, is not hit.
        const bool inside = matrix.Invert(inverse) && local.Contains(inverse.Apply(point));
        if (hitTarget && blocks && inside) {
            hit = &node;
        }
        if (masked && !BoundsOf(local, matrix).Contains(point)) {
            return;  // nothing below a mask is hit outside it
        }
        for (const auto& child : node.Children()) {
            Visit(*child, matrix, blocks);
        }
    }
};

}  // namespace

GameObject* RaycastTopmost(const World& world, Vec2 canvasPoint) {
    Walk walk{canvasPoint};
    for (const auto& root : world.Roots()) {
        walk.Visit(*root, Affine2D{}, true);
    }
    return walk.hit;
}

}  // namespace engine
