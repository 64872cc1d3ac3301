/*
 * Checks that a cached path lookup gives the same answer as a fresh walk of the tree. Each case
 * fills the cache, changes the tree so that the path leads elsewhere or nowhere, and compares the
 * cache with an uncached Find. The last test shares one cache between two starting objects.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/PathCache.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Root/Panel/Close, with a second "Close" behind the first and a spare parent beside Panel.
struct Tree {
    // Order matters: each reference is initialised from members above it, and the first Close must
    // be made before the second to be the one found.
    World world;
    GameObject& root = world.CreateObject("Root");
    GameObject& panel = world.CreateObject("Panel", &root);
    GameObject& close = world.CreateObject("Close", &panel);
    GameObject& secondClose = world.CreateObject("Close", &panel);
    GameObject& spare = world.CreateObject("Spare", &root);
};

TEST(PathCache, EveryChangeThatMovesTheAnswerIsSeen) {
    const struct {
        const char* what;
        std::function<void(Tree&)> change;
    } cases[] = {
        {"the found object destroyed", [](Tree& t) { t.world.DestroyImmediate(t.close); }},
        {"its parent destroyed at the frame's end",
         [](Tree& t) {
             t.world.Destroy(t.panel);
             t.world.Step(1.0 / 60);
         }},
        {"the found object renamed", [](Tree& t) { t.close.SetName("Shut"); }},
        {"a step of the path renamed", [](Tree& t) { t.panel.SetName("Screen"); }},
        {"the found object moved away", [](Tree& t) { t.close.SetParent(&t.spare); }},
        {"a namesake moved in front", [](Tree& t) { t.secondClose.SetAsFirstSibling(); }},
        {"the whole screen rebuilt under the same names",
         [](Tree& t) {
             // Built while the old panel still exists, so the new Close cannot land at the old
             // one's address and the final inequality stays meaningful.
             GameObject& again = t.world.CreateObject("Panel", &t.root);
             t.world.CreateObject("Close", &again);
             t.world.DestroyImmediate(t.panel);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        PathCache cache("Panel/Close");
        ASSERT_EQ(cache.Find(&tree.root), &tree.close);
        c.change(tree);
        GameObject* now = tree.root.Find("Panel/Close");
        EXPECT_EQ(cache.Find(&tree.root), now);
        // Guards the case itself: a change that left the answer alone would prove nothing about
        // the cache.
        EXPECT_NE(now, &tree.close);
    }
}

TEST(PathCache, AnswersForTheObjectAskedAndNothingForNone) {
    Tree tree;
    PathCache cache("Close");
    EXPECT_EQ(cache.Find(&tree.panel), &tree.close);
    // Root has no direct child named Close, and the answer held for panel must not be handed out
    // for it.
    EXPECT_EQ(cache.Find(&tree.root), nullptr);
    EXPECT_EQ(cache.Find(&tree.panel), &tree.close);
    EXPECT_EQ(cache.Find(nullptr), nullptr);
    // A change that moves nothing keeps the same answer.
    tree.world.CreateObject("Other", &tree.panel);
    EXPECT_EQ(cache.Find(&tree.panel), &tree.close);
}

}  // namespace
}  // namespace engine
