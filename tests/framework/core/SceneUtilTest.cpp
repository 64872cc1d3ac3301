/*
 * Checks the enum, network, transform, component, cloning and pointer helpers by calling them and
 * reading the result back from engine objects. The first two tests are plain functions over local
 * data; the others use a fixture that supplies the world, steps frames and loads scenes. Most
 * scene tests build a small parent and child tree, give it values far from the defaults, call one
 * helper and compare positions, sizes or components. Input is queued and then delivered before a
 * result is read, so the order of those calls matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/web/NetworkReachability.h"
#include "framework/core/util/EnumUtil.h"
#include "framework/core/util/GameUtil.h"
#include "framework/core/util/StringUtil.h"
#include "framework/core/util/TransUtil.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// The numbers are deliberately neither ascending nor contiguous, and one is negative, so a walk
// that sorted or counted upwards would give a different sequence.
enum class Suit : int { Hearts = 3, Spades = -1, Clubs = 10 };
// The unnamed parameter selects this overload by type and its value is never read. The order of
// the entries is the order the test expects from the walks, so it must stay in step with the
// expected vectors.
constexpr std::array<EnumEntry<Suit>, 3> EnumEntries(Suit) {
    return {{{Suit::Hearts, "Hearts"}, {Suit::Spades, "Spades"}, {Suit::Clubs, "Clubs"}}};
}

TEST(EnumUtilTest, WalksValuesNamesAndNumbersInDeclarationOrder) {
    std::vector<Suit> values;
    std::vector<std::string> names;
    std::vector<int> numbers;
    EnumUtil::ForEach<Suit>([&](Suit suit) { values.push_back(suit); });
    EnumUtil::ForEachKey<Suit>([&](std::string_view name) { names.emplace_back(name); });
    EnumUtil::ForEachValue<Suit>([&](int number) { numbers.push_back(number); });
    EXPECT_EQ(values, (std::vector<Suit>{Suit::Hearts, Suit::Spades, Suit::Clubs}));
    EXPECT_EQ(names, (std::vector<std::string>{"Hearts", "Spades", "Clubs"}));
    // Sorted by number this would be -1, 3, 10, with Spades first.
    EXPECT_EQ(numbers, (std::vector<int>{3, -1, 10})) << "declaration order, not numeric order";
}

TEST(NetworkReachabilityTest, OnlyAnUpInterfaceBeyondItsOwnLinkCounts) {
    using engine::InterfaceAddress;
    using engine::NetworkReachability;
    struct Case {
        const char* what;
        std::vector<InterfaceAddress> addresses;
        NetworkReachability expected;
    };
    // Of the four samples, the first flag is false just for the interface that is down, the second
    // is true just for loopback, and the third is true just for the self-assigned address. An
    // address has to be true, false, false to count.
    const InterfaceAddress loopback{true, true, false};
    const InterfaceAddress wired{true, false, false};
    const InterfaceAddress down{false, false, false};
    const InterfaceAddress selfAssigned{true, false, true};
    // Each row adds one reason to be refused. The last row mixes two refused addresses with one
    // usable address, so a single good entry is enough whatever stands before it.
    const std::vector<Case> cases = {
        {"no interfaces", {}, NetworkReachability::NotReachable},
        {"loopback only", {loopback}, NetworkReachability::NotReachable},
        {"cable pulled", {loopback, down}, NetworkReachability::NotReachable},
        {"no answer from the network: self-assigned only",
         {loopback, selfAssigned},
         NetworkReachability::NotReachable},
        {"a usable address", {loopback, selfAssigned, wired}, NetworkReachability::ViaLocalAreaNetwork},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::ReachabilityOf(c.addresses), c.expected) << c.what;
    }
    // A desktop sees no carrier network, so the two questions always agree there.
    EXPECT_EQ(GameUtil::isWifi(), GameUtil::netAvailable());
}

using SceneUtilTest = testing::FrameworkFixture;

TEST_F(SceneUtilTest, PositionSettersChangeOnlyTheirComponent) {
    engine::GameObject& parent = world->CreateObject("Parent");
    // An offset of 100, 50 and a scale of 2 make world and local values differ, so a helper that
    // confused the two spaces would fail below.
    parent.GetTransform().SetLocalPosition({100, 50, 0});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    engine::GameObject& node = world->CreateObject("Node", &parent);
    node.GetTransform().SetLocalPosition({1, 2, 3});

    // World x 140 lies 40 from the parent's 100, and dividing by the scale of 2 gives the local x
    // of 20.
    TransUtil::SetPositionX(node, 140);
    EXPECT_FLOAT_EQ(node.GetTransform().WorldPosition().x, 140);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalPosition().x, 20) << "through the parent's offset and scale";
    EXPECT_FLOAT_EQ(node.GetTransform().LocalPosition().y, 2);
    TransUtil::SetPositionY(node, 0);
    // (0 - 50) / 2 = -25. The world x checked next must still be 140, since setting y may not
    // disturb it.
    EXPECT_FLOAT_EQ(node.GetTransform().LocalPosition().y, -25);
    EXPECT_FLOAT_EQ(node.GetTransform().WorldPosition().x, 140);
    TransUtil::SetPositionZ(node, 7);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalPosition().z, 7);
    // All three components are world values: x becomes (0 - 100) / 2 = -50 and y again (0 - 50) /
    // 2 = -25.
    TransUtil::SetPositionXYZ(node, 0, 0, 1);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalPosition().x, -50);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalPosition().y, -25);

    // The local variant ignores the parent's offset and scale, so 4, 5, 6 come back unchanged.
    TransUtil::SetLocalPositionXYZ(node, 4, 5, 6);
    EXPECT_EQ(node.GetTransform().LocalPosition(), (engine::Vec3{4, 5, 6}));
    // Anchored at the parent's top edge, the anchored position counts from that edge.
    node.GetTransform().SetAnchorMin({0.5f, 1});
    node.GetTransform().SetAnchorMax({0.5f, 1});
    TransUtil::SetAnchorPos(node, 0, -10);
    // The parent gets its size after the anchored position was set, so the node must follow the
    // edge when the size changes.
    parent.GetTransform().SetSizeDelta({200, 300});
    // The top edge is 150 above the parent's centre and the node 10 below it, which makes 140.
    // Scaled by 2 and moved by 50, that is a world y of 330.
    EXPECT_FLOAT_EQ(node.GetTransform().WorldPosition().y, 50 + 2 * (150 - 10));
    TransUtil::SetAnchorPosX(node, 9);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalPosition().x, 9);
    // The local position reads as the offset from the anchor here, -10, and not as the 140 from
    // the parent's centre. Changing x leaves it alone.
    EXPECT_FLOAT_EQ(node.GetTransform().LocalPosition().y, -10);
}

TEST_F(SceneUtilTest, SyncUINodeMatchesTheResolvedSizeAcrossDifferentAnchors) {
    engine::GameObject& box = world->CreateObject("Box");
    box.GetTransform().SetSizeDelta({400, 300});
    engine::GameObject& placeholder = world->CreateObject("Placeholder", &box);
    placeholder.GetTransform().SetSizeDelta({120, 80});
    placeholder.GetTransform().SetLocalPosition({10, 20, 0});
    placeholder.GetTransform().SetLocalScale({1.5f, 1.5f, 1});
    placeholder.GetTransform().SetLocalEulerAngles({0, 0, 30});
    engine::GameObject& stretched = world->CreateObject("Stretched", &box);
    // Under anchors that span the 400 by 300 box, a size delta of 120 by 80 would resolve to 520
    // by 380. The checks below therefore read the resolved size, which a plain copy of the delta
    // would get wrong.
    TransUtil::FullTransform(stretched);

    TransUtil::SyncUINode(stretched, placeholder);
    EXPECT_FLOAT_EQ(stretched.GetTransform().Size().x, 120);
    EXPECT_FLOAT_EQ(stretched.GetTransform().Size().y, 80);
    EXPECT_EQ(stretched.GetTransform().LocalPosition(), placeholder.GetTransform().LocalPosition());
    EXPECT_EQ(stretched.GetTransform().LocalScale(), placeholder.GetTransform().LocalScale());
    EXPECT_EQ(stretched.GetTransform().LocalEulerAngles(), placeholder.GetTransform().LocalEulerAngles());
}

TEST_F(SceneUtilTest, IdentifyAddAndDontSaveClones) {
    engine::GameObject& node = world->CreateObject("Node");
    node.GetTransform().SetLocalPosition({1, 2, 3});
    node.GetTransform().SetLocalScale({4, 4, 4});
    node.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // Position, scale and angles were all moved off their defaults above, so each check proves
    // that its own part was reset.
    TransformExtension::Identify(node);
    EXPECT_EQ(node.GetTransform().LocalPosition(), (engine::Vec3{}));
    EXPECT_EQ(node.GetTransform().LocalScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(node.GetTransform().LocalEulerAngles(), (engine::Vec3{}));

    engine::Image& first = node.AddComponent<engine::Image>();
    node.AddComponent<engine::Image>();
    first.SetAlpha(0.25f);
    // Add replaces instead of appending: images already on the node are removed before the new one
    // is returned. The reference in first must not be used after this call.
    engine::Image& fresh = TransUtil::Add<engine::Image>(node);
    std::size_t images = 0;
    // Counting over the whole component list shows a leftover image that GetComponent, which
    // returns a single one, could hide.
    for (const auto& component : node.Components()) {
        images += dynamic_cast<engine::Image*>(component.get()) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(images, 1u) << "both earlier images went";
    EXPECT_EQ(node.GetComponent<engine::Image>(), &fresh);

    const auto prefab = engine::Template::Parse(R"({ "name": "Badge" })", "Objects/Badge.json");
    engine::GameObject* kept = TransUtil::InstatiateDontSave(&prefab, nullptr);
    ASSERT_NE(kept, nullptr);
    engine::GameObject& holder = world->CreateObject("Holder");
    engine::GameObject* child = TransUtil::InstatiateDontSave(&prefab, &holder);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent(), &holder);
    // The scene change removes Holder together with its child, so neither holder nor child may be
    // dereferenced afterwards. The root clone is still found by name.
    LoadScene();
    EXPECT_EQ(world->Find("Badge"), kept) << "a root clone survives the scene change";
    EXPECT_EQ(world->Find("Holder"), nullptr) << "a clone under a parent goes with it";
}

TEST_F(SceneUtilTest, AddRaycastTargetMakesAButtonClickableAgain) {
    engine::GameObject& canvas = world->CreateObject("Canvas");
    engine::GameObject& button = world->CreateObject("Play", &canvas);
    button.GetTransform().SetSizeDelta({200, 100});
    engine::Image& image = button.AddComponent<engine::Image>();
    int clicks = 0;
    // The listener counts through a reference, so clicks has to outlive every click sent to the
    // button.
    button.AddComponent<engine::Button>().onClick.AddListener([&clicks] { ++clicks; });
    // The image is the button's graphic. With its raycast flag off the click finds nothing to hit,
    // and the listener stays silent.
    image.SetRaycastTarget(false);
    Frames(1);
    engine::ScopedLogCapture quiet;
    EXPECT_FALSE(engine::Click(*world, "Canvas/Play"));
    EXPECT_EQ(clicks, 0);
    UIUtil::AddRaycastTarget(button);
    EXPECT_TRUE(engine::Click(*world, "Canvas/Play"));
    EXPECT_EQ(clicks, 1);
    UIUtil::AddRaycastTarget(canvas);  // no graphic: nothing to do
}

TEST_F(SceneUtilTest, MousePositionToWorldProjectsThePointerAtTheTargetsDepth) {
    engine::GameObject& target = world->CreateObject("Target");
    target.GetTransform().SetLocalPosition({0, 0, -4});
    engine::PointerInput& pointer = world->Get<engine::PointerInput>();
    pointer.PointerDown({100, -200});
    // The press is queued by PointerDown and handed on here; the position is read after that.
    pointer.DeliverQueued();
    // x and y come from the pointer, while z is taken from the target.
    EXPECT_EQ(GameUtil::MousePositionToWorld(nullptr, target), (engine::Vec3{100, -200, -4}));

    engine::GameObject& camera = world->CreateObject("Camera");
    camera.GetTransform().SetLocalPosition({1000, 0, 0});
    // The camera's x of 1000 is added to the pointer's 100, giving 1100, and the depth is still
    // the target's -4.
    EXPECT_EQ(GameUtil::MousePositionToWorld(&camera, target), (engine::Vec3{1100, -200, -4}));

    pointer.PointerMove({5000, 0});  // dragged off the canvas
    pointer.DeliverQueued();
    // No exact point is expected for a pointer outside the canvas, just one within 360 and 640 of
    // the origin. Twenty calls are checked, so an answer that varies from call to call must stay
    // in range each time.
    for (int i = 0; i < 20; ++i) {
        const engine::Vec3 p = GameUtil::MousePositionToWorld(nullptr, target);
        EXPECT_LE(std::abs(p.x), 360);
        EXPECT_LE(std::abs(p.y), 640);
        EXPECT_EQ(p.z, -4);
    }
}

}  // namespace
}  // namespace Vrel
