/*
 * Checks the object tree of a World: lookup by slash-separated path, reparenting, sibling order,
 * and how positions and sizes pass down from parent to child. Each test builds its own small tree
 * and changes it step by step, so later expectations rest on the earlier changes. World positions
 * have their origin at the canvas centre, with y pointing up.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

TEST(Hierarchy, FindWalksChildNames) {
    World world;
    GameObject& root = world.CreateObject("Canvas");
    GameObject& progress = world.CreateObject("Progress", &root);
    GameObject& bar = world.CreateObject("Bar", &progress);
    EXPECT_EQ(root.Find("Progress/Bar"), &bar);
    EXPECT_EQ(world.Find("Canvas/Progress/Bar"), &bar);
    EXPECT_EQ(world.Find("Canvas"), &root);
    EXPECT_EQ(root.Find("Progress/Missing"), nullptr);
    EXPECT_EQ(root.Find(""), &root);
    // Bar is a grandchild, found here by its bare name without the step through Progress.
    EXPECT_EQ(root.FindDeep("Bar"), &bar);
}

TEST(Hierarchy, ReparentingKeepsOrderAndActivity) {
    World world;
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    b.SetActive(false);
    GameObject& child = world.CreateObject("C", &a);
    EXPECT_TRUE(child.ActiveInHierarchy());
    child.SetParent(&b);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(a.ChildCount(), 0u);
    EXPECT_EQ(&b.Child(0), &child);

    // Must exist before the call below for its log line to be caught; child already sits under b,
    // so b under child would close a loop.
    ScopedLogCapture log;
    b.SetParent(&child);  // a cycle is refused
    EXPECT_EQ(b.Parent(), nullptr);
    EXPECT_TRUE(log.Contains("descendant"));
}

TEST(Hierarchy, SiblingOrderCanBeChanged) {
    World world;
    GameObject& root = world.CreateObject("R");
    GameObject& x = world.CreateObject("X", &root);
    GameObject& y = world.CreateObject("Y", &root);
    GameObject& z = world.CreateObject("Z", &root);
    // X Y Z becomes Y Z X here, then Z Y X once z goes first.
    x.SetAsLastSibling();
    EXPECT_EQ(&root.Child(0), &y);
    EXPECT_EQ(&root.Child(2), &x);
    z.SetAsFirstSibling();
    EXPECT_EQ(&root.Child(0), &z);
    EXPECT_EQ(x.SiblingIndex(), 2u);
}

TEST(Hierarchy, WorldPositionsComposeThroughParents) {
    World world;
    GameObject& parent = world.CreateObject("P");
    parent.GetTransform().SetLocalPosition({100, 50, 0});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    GameObject& child = world.CreateObject("C", &parent);
    child.GetTransform().SetLocalPosition({10, 0, 0});
    // 100 + 2 x 10: the parent's scale applies to the child's offset, then its position is added.
    EXPECT_FLOAT_EQ(child.GetTransform().WorldPosition().x, 120);
    EXPECT_FLOAT_EQ(child.GetTransform().WorldPosition().y, 50);

    child.GetTransform().SetWorldPosition({0, 0, 0});
    // (0 - 100) / 2, and (0 - 50) / 2 for y: setting a world position solves back for the local
    // one.
    EXPECT_FLOAT_EQ(child.GetTransform().LocalPosition().x, -50);
    EXPECT_FLOAT_EQ(child.GetTransform().LocalPosition().y, -25);

    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    child.GetTransform().SetLocalPosition({10, 0, 0});
    // The offset scales to (20, 0), turns by 90 degrees to (0, 20) and is added to (100, 50).
    EXPECT_NEAR(child.GetTransform().WorldPosition().x, 100, 1e-3);
    EXPECT_NEAR(child.GetTransform().WorldPosition().y, 70, 1e-3);
}

TEST(Hierarchy, StretchAnchorsFollowTheParentRectangle) {
    World world;  // 720 x 1280 canvas
    GameObject& panel = world.CreateObject("Panel");
    Transform& t = panel.GetTransform();
    t.SetAnchorMin({0, 0});
    t.SetAnchorMax({1, 1});
    EXPECT_FLOAT_EQ(t.Size().x, 720);
    EXPECT_FLOAT_EQ(t.Size().y, 1280);

    GameObject& top = world.CreateObject("TopBar", &panel);
    Transform& bar = top.GetTransform();
    bar.SetAnchorMin({0, 1});
    bar.SetAnchorMax({1, 1});
    bar.SetPivot({0.5f, 1});
    bar.SetSizeDelta({0, 100});
    EXPECT_FLOAT_EQ(bar.Size().x, 720);
    // Both anchors share one y, so the height is the size delta alone; the width is the parent's
    // 720 plus a delta of 0.
    EXPECT_FLOAT_EQ(bar.Size().y, 100);
    EXPECT_FLOAT_EQ(bar.WorldPosition().y, 640);  // pinned to the top edge

    world.SetCanvasSize({800, 1280});
    EXPECT_FLOAT_EQ(bar.Size().x, 800);
}

}  // namespace
}  // namespace engine
