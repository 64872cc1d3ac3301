/*
 * Checks which object is picked at a world point, using 100 by 100 boxes placed in a World by the
 * fixture. One test probes the exact shape of a box under rotation, scale and offset. The other
 * stacks overlapping boxes to check draw order, then removes candidates by disabling a collider
 * and deactivating a parent.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ColliderPick.h"

namespace engine {
namespace {

struct ColliderPickFixture : ::testing::Test {
    World world;

    // Creates an object owned by world, and returns its collider so a test can adjust the box or
    // reach the object through it. With a parent given, at is relative to that parent.
    BoxCollider2D& Box(std::string name, Vec2 at, GameObject* parent = nullptr) {
        GameObject& object = world.CreateObject(std::move(name), parent);
        object.GetTransform().SetLocalPosition({at.x, at.y, 0});
        auto& collider = object.AddComponent<BoxCollider2D>();
        collider.SetSize({100, 100});
        return collider;
    }
    // Turns a null pick into "none", so hits and misses compare as plain strings.
    std::string PickedAt(Vec2 point) const {
        const GameObject* picked = PickCollider(world, point);
        return picked ? picked->Name() : "none";
    }
};

TEST_F(ColliderPickFixture, TheBoxIsTestedExactlyUnderRotationScaleAndOffset) {
    GameObject& turned = Box("Turned", {0, 0}).GetGameObject();
    turned.GetTransform().SetLocalEulerAngles({0, 0, 45});
    BoxCollider2D& shifted = Box("Shifted", {400, 0});
    shifted.SetOffset({0, 100});
    shifted.GetGameObject().GetTransform().SetLocalScale({2, 1, 1});

    struct Case {
        Vec2 point;
        const char* picked;
    };
    // Turned by 45 degrees, the box reaches 50 * 1.414 = 70.7 along each axis and holds points
    // with |x| + |y| up to that, so 65 is inside while 45 + 45 = 90 is not. The shifted box spans
    // x 300 to 500 and y 50 to 150.
    const Case cases[] = {
        {{0, 0}, "Turned"},
        {{65, 0}, "Turned"},  // past the unturned box's edge, inside the diamond it makes
        {{45, 45}, "none"},   // inside the turned box's square bounds, outside the box itself
        {{400, 100}, "Shifted"},
        {{490, 100}, "Shifted"},  // the object's scale doubles the box's width
        {{400, 0}, "none"},       // where the box would be without its offset
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PickedAt(c.point), c.picked) << "at (" << c.point.x << ", " << c.point.y << ")";
    }
}

TEST_F(ColliderPickFixture, TheLastDrawnWinsAndHiddenOrDisabledBoxesAreNotPicked) {
    // Along x, Under covers -50 to 50, Child -30 to 70 and Over 10 to 110. So x = 0 lies in the
    // first two, x = 40 in all three and x = -40 in Under alone.
    GameObject& under = Box("Under", {0, 0}).GetGameObject();
    Box("Child", {20, 0}, &under);
    Box("Over", {60, 0});
    EXPECT_EQ(PickedAt({0, 0}), "Child") << "a child is drawn after its parent";
    EXPECT_EQ(PickedAt({40, 0}), "Over") << "a later root is drawn after every earlier one's subtree";
    EXPECT_EQ(PickedAt({-40, 0}), "Under");

    world.Find("Over")->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(PickedAt({40, 0}), "Child");
    under.SetActive(false);
    EXPECT_EQ(PickedAt({40, 0}), "none") << "nothing under an inactive parent is picked";
}

}  // namespace
}  // namespace engine
