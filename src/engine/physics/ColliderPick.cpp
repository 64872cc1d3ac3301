/*
 * Finds the collider under a canvas point by walking the object tree depth first, parents before
 * children, and keeping the last hit.
 */
#include "engine/physics/ColliderPick.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"

namespace engine {
namespace {

struct ColliderWalk {
    Vec2 point;
    GameObject* hit = nullptr;

    void Visit(GameObject& node, const Affine2D& parentMatrix) {
        // Returning here skips the whole subtree as well.
        if (!node.ActiveInHierarchy()) {
            return;
        }
        const Affine2D matrix = parentMatrix * node.GetTransform().LocalMatrix();
        Affine2D inverse;
        bool inverted = false;
        for (const auto& component : node.Components()) {
            const auto* collider = dynamic_cast<const BoxCollider2D*>(component.get());
            if (!collider || !collider->Enabled()) {
                continue;
            }
            // The inverse is computed only once an enabled collider needs it, then reused for the
            // node's other colliders. If the matrix cannot be inverted, the node is not hit.
            inverted = inverted || matrix.Invert(inverse);
            if (inverted && collider->LocalBox().Contains(inverse.Apply(point))) {
                // Overwrites earlier hits, since nodes visited later count as on top; the walk
                // therefore never stops early.
                hit = &node;
                break;
            }
        }
        for (const auto& child : node.Children()) {
            Visit(*child, matrix);
        }
    }
};

}  // namespace

GameObject* PickCollider(const World& world, Vec2 canvasPoint) {
    ColliderWalk walk{canvasPoint};
    for (const auto& root : world.Roots()) {
        walk.Visit(*root, Affine2D{});
    }
    return walk.hit;
}

}  // namespace engine
