/*
 * Exercises the click, press, drag, toggle, paging and sprite animation controls by sending
 * pointer events and moving the world's clock, then checking what their callbacks recorded. Tests
 * build boxes or a scroll list on one canvas, attach a control, hook its callbacks to local
 * vectors or counters and let a frame pass before the input starts. Results depend on timing: Wait
 * and Step move time by seconds, Frames by frames of 1/60 s. Changing a control's delay, rate or
 * threshold therefore shifts the expected counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTestDriver.h"
#include "framework/core/util/TransUtil.h"
#include "framework/support/FrameworkFixture.h"
#include "framework/ui/control/UClickListener.h"
#include "framework/ui/control/UDownUpListener.h"
#include "framework/ui/control/UDragListener.h"
#include "framework/ui/control/UPageFixList.h"
#include "framework/ui/control/UPageList.h"
#include "framework/ui/control/UPressListener.h"
#include "framework/ui/control/UScale.h"
#include "framework/ui/control/USpriteAnimationStep.h"
#include "framework/ui/control/UToggle.h"
#include "framework/ui/control/UToggleGroup.h"

namespace Vrel {
namespace {

// Controls on plain scene nodes, driven through the engine's real pointer input and the
// virtual clock.
class ControlsTest : public testing::FrameworkFixture {
  protected:
    void SetUp() override {
        // The base fixture goes first because the canvas is created in its world.
        FrameworkFixture::SetUp();
        canvas = &world->CreateObject("Canvas");
        TransUtil::FullTransform(*canvas);
    }
    // A hittable square at a canvas position.
    engine::GameObject& Box(const std::string& pName, engine::Vec2 pAt,
                            engine::GameObject* pParent = nullptr) {
        // Without a parent the box hangs directly under the canvas, so its position is a canvas
        // position; with one, it is relative to that parent.
        engine::GameObject& box = world->CreateObject(pName, pParent ? pParent : canvas);
        box.GetTransform().SetSizeDelta({100, 100});
        box.GetTransform().SetLocalPosition({pAt.x, pAt.y, 0});
        // The image gives the pointer something to hit.
        box.AddComponent<engine::Image>();
        return box;
    }
    void Wait(double pSeconds) { world->Step(pSeconds); }
    engine::PointerInput& Pointer() { return world->Get<engine::PointerInput>(); }
    // A horizontal scroll list 720 wide, its content anchored at its left edge.
    engine::ScrollRect& ScrollList(engine::GameObject*& pContent) {
        engine::GameObject& list = world->CreateObject("List", canvas);
        list.GetTransform().SetSizeDelta({720, 400});
        list.AddComponent<engine::Image>();
        engine::GameObject& content = world->CreateObject("Content", &list);
        // Anchors and pivot all sit at x 0, so when a page list widens the content from 720 to
        // 2160 it grows to the right and the first page stays in view.
        content.GetTransform().SetAnchorMin({0, 0.5f});
        content.GetTransform().SetAnchorMax({0, 0.5f});
        content.GetTransform().SetPivot({0, 0.5f});
        content.GetTransform().SetSizeDelta({720, 400});
        auto& scroll = list.AddComponent<engine::ScrollRect>();
        scroll.horizontal = true;
        scroll.vertical = false;
        scroll.SetContent(&content);
        // The content goes back through the reference parameter, since the caller needs it as well
        // as the returned scroll.
        pContent = &content;
        return scroll;
    }

    engine::GameObject* canvas = nullptr;
};

TEST_F(ControlsTest, SingleClicksCloserThanTheGapAreDroppedAndEveryAcceptedOneIsReportedInOrder) {
    engine::GameObject& button = Box("Button", {0, 0});
    std::vector<std::string> calls;
    UClickListener& listener = UClickListener::Get(button, 42);
    // Asking again for the same object finds the existing listener instead of adding a second one,
    // which would report clicks twice.
    EXPECT_EQ(&UClickListener::Get(button, 42), &listener);
    listener.onClick = [&](engine::GameObject& o, int data) {
        calls.push_back(o.Name() + " " + std::to_string(data));
    };
    listener.onSingleClick = [&] { calls.push_back("single"); };
    // This event is static and shared by the listeners, so a handler is added with += where the
    // per-listener callbacks are assigned.
    UClickListener::onEachClick() += [&] { calls.push_back("each"); };
    Frames(1);

    // Seconds of real time before each click, and whether it is taken.
    const std::vector<std::pair<double, bool>> clicks{
        {0, true}, {0.1, false}, {0.15, false}, {0.25, true}, {0.31, true}};
    // Counting the waits alone, the clicks fall at 0, 0.1, 0.25, 0.5 and 0.81 s. The first, fourth
    // and fifth are taken, and each adds three calls, so the expected totals run 3, 3, 3, 6, 9.
    int taken = 0;
    for (const auto& [wait, accepted] : clicks) {
        Wait(wait);
        ASSERT_TRUE(engine::ClickAt(*world, button));
        taken += accepted ? 1 : 0;
        // Checked after every click, so a dropped click that still reached one of the three
        // callbacks is noticed at once.
        EXPECT_EQ(static_cast<int>(calls.size()), 3 * taken) << "after waiting " << wait;
    }
    EXPECT_EQ(calls[0], "Button 42");
    EXPECT_EQ(calls[1], "single");
    EXPECT_EQ(calls[2], "each");
}

TEST_F(ControlsTest, WithADoubleClickSubscriberOnlyDoubleClicksAreReported) {
    engine::GameObject& button = Box("Button", {0, 0});
    int singles = 0;
    int doubles = 0;
    UClickListener& listener = UClickListener::Get(button, 3);
    listener.onClick = [&](engine::GameObject&, int) { ++singles; };
    listener.onDoubleClick = [&](engine::GameObject&, int data) {
        EXPECT_EQ(data, 3);
        ++doubles;
    };
    Frames(1);
    // Waits before each click: a pair within 0.2 s is a double; a slow second click starts anew.
    for (double wait : {0.0, 0.1, 0.5, 0.5, 0.15, 0.1}) {
        Wait(wait);
        engine::ClickAt(*world, button);
    }
    EXPECT_EQ(doubles, 2);
    // Even click 3, which never finds a partner, is not handed to onClick afterwards.
    EXPECT_EQ(singles, 0);
}

TEST_F(ControlsTest, APressHeldRepeatsAfterItsDelayAndAShortPressIsAClick) {
    engine::GameObject& button = Box("Button", {0, 0});
    std::vector<int> presses;
    int clicks = 0;
    // The counts below show 10 to be the frames before the first report and 3 the frames between
    // repeats.
    UPressListener& press = UPressListener::Get(button, 3, 10);
    press.onPress = [&](engine::GameObject&, int data) { presses.push_back(data); };
    press.onClick = [&](engine::GameObject&, int data) {
        // No data was passed to Get, and the callbacks then receive 1.
        EXPECT_EQ(data, 1);
        ++clicks;
    };
    Frames(1);

    Pointer().PointerDown({0, 0});
    // Nine frames are one short of the delay, so nothing may have fired yet.
    Frames(9);
    EXPECT_TRUE(presses.empty());
    Frames(1);
    EXPECT_EQ(presses.size(), 1u);
    // Repeats are due at frames 13 and 16 of the hold, which with the one at frame 10 makes three.
    Frames(6);
    EXPECT_EQ(presses.size(), 3u);
    Pointer().PointerUp({0, 0});
    Frames(1);
    EXPECT_EQ(presses.size(), 4u) << "the release of a long press fires once more";
    // A hold that has already repeated does not count as a click as well.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(press.isActive());
    // Twenty frames would hold several repeats if the release had not ended the press.
    Frames(20);
    EXPECT_EQ(presses.size(), 4u);

    Pointer().PointerDown({0, 0});
    // Four frames stay below the delay of ten, so this release is a click and adds no press.
    Frames(4);
    Pointer().PointerUp({0, 0});
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses.size(), 4u);
    EXPECT_EQ(presses.front(), 1);
}

TEST_F(ControlsTest, DownUpScaleAndDragListenersFollowThePointer) {
    engine::GameObject& target = Box("Target", {0, 0});
    target.AddComponent<UScale>();
    std::vector<std::string> calls;
    UDownUpListener& downUp = UDownUpListener::Get(target, 5);
    downUp.onDown = [&](engine::GameObject&, int data) { calls.push_back("down " + std::to_string(data)); };
    downUp.onUp = [&](engine::GameObject&, int data) { calls.push_back("up " + std::to_string(data)); };
    UDragListener& drag = UDragListener::Get(target);
    drag.onBegine = [&](const engine::PointerEventData&) { calls.push_back("begin"); };
    drag.onDrag = [&](const engine::PointerEventData&) {
        // Repeated drag events are folded into one entry, as their number depends on the moves
        // sent. Reading back() needs a non-empty vector, which the "down" entry recorded earlier
        // provides.
        if (calls.back() != "drag") {
            calls.push_back("drag");
        }
    };
    drag.onEnd = [&](const engine::PointerEventData&) { calls.push_back("end"); };
    drag.onDrop = [&](const engine::PointerEventData&) { calls.push_back("drop"); };
    Frames(1);

    Pointer().PointerDown({0, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(target.GetTransform().LocalScale().x, 0.95f);
    Pointer().PointerMove({30, 0});
    Frames(1);
    Pointer().PointerMove({20, 10});
    Frames(1);
    // Released while still over the target, so a drop is due. The expected order has "up" before
    // "end" and "end" before "drop".
    Pointer().PointerUp({20, 10});
    Frames(1);
    EXPECT_FLOAT_EQ(target.GetTransform().LocalScale().x, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"down 5", "begin", "drag", "up 5", "end", "drop"}));

    // Released away from it: an end without a drop.
    calls.clear();
    // Since a drop is reported after the end, finding "end" as the last entry proves that no drop
    // followed.
    engine::Drag(*world, {0, 0}, {300, 300});
    EXPECT_EQ(calls.back(), "end");
}

TEST_F(ControlsTest, AMenuGroupKeepsOneToggleOnAndSwitchesTheOthersOffQuietly) {
    engine::GameObject& row = world->CreateObject("Row", canvas);
    std::vector<UToggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& box = Box("Tab" + std::to_string(i), {-200.0f + 200.0f * i, 0}, &row);
        UToggle& toggle = box.AddComponent<UToggle>();
        toggle.foreground = &world->CreateObject("On", &box);
        toggle.background = &world->CreateObject("Off", &box);
        toggles.push_back(&toggle);
    }
    std::vector<std::pair<int, bool>> events;
    UToggleGroup& group = row.AddComponent<UToggleGroup>();
    // Init comes after the three boxes exist, since it gathers the toggles under the row and
    // numbers them in order from 0.
    group.Init(UToggleGroup::Type::Menu, [&](int index, bool on) { events.emplace_back(index, on); });
    ASSERT_EQ(group.GetList().size(), 3u);
    EXPECT_EQ(group.GetList()[2]->index, 2);
    Frames(1);

    group.SelectFirst();
    // Choosing a toggle from code is reported just like a click on it.
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, true}}));
    EXPECT_TRUE(toggles[0]->foreground->ActiveSelf());
    EXPECT_FALSE(toggles[0]->background->ActiveSelf());

    events.clear();
    ASSERT_TRUE(engine::ClickAt(*world, toggles[2]->GetGameObject()));
    // Only the toggle switched on is reported. Number 0 goes off without an event, though its
    // visuals change too.
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{2, true}}));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_FALSE(toggles[0]->foreground->ActiveSelf());
    EXPECT_TRUE(toggles[2]->isOn());
    // The toggle that is on stays on when clicked again.
    ASSERT_TRUE(engine::ClickAt(*world, toggles[2]->GetGameObject()));
    // The second click reports nothing, so a handler is not run again for the tab already shown.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(toggles[2]->isOn());
}

TEST_F(ControlsTest, AFixedPageListWithOnePageHasNothingToDivideBy) {
    engine::GameObject* content = nullptr;
    engine::ScrollRect& scroll = ScrollList(content);
    // One page of 720 is exactly as wide as the list. The scroll range is therefore zero, and so
    // is the number of steps between pages.
    auto& pages = scroll.GetGameObject().AddComponent<UPageFixList>();
    pages.child = 1;
    pages.pageWidth = 720;
    std::vector<int> changes;
    pages.OnPageChanged = [&](int page) { changes.push_back(page); };
    Frames(1);
    ASSERT_EQ(pages.positions().size(), 1u);
    EXPECT_EQ(pages.positions()[0], 0);
    pages.PageTo(0);
    // A drag of 300 has no other page to go to, so the page stays 0 and no second change is
    // reported.
    engine::Drag(*world, {100, 0}, {-200, 0});
    Frames(30);
    EXPECT_EQ(pages.page(), 0);
    // A division by the zero range would show up here as NaN or infinity.
    EXPECT_TRUE(std::isfinite(scroll.HorizontalNormalizedPosition()));
    EXPECT_EQ(changes, std::vector<int>{0});
}

TEST_F(ControlsTest, AFixedPageListSnapsADragToTheNextPageAndGlidesThere) {
    engine::GameObject* content = nullptr;
    engine::ScrollRect& scroll = ScrollList(content);
    auto& pages = scroll.GetGameObject().AddComponent<UPageFixList>();
    pages.child = 3;
    pages.pageWidth = 720;
    std::vector<int> changes;
    pages.OnPageChanged = [&](int page) { changes.push_back(page); };
    Frames(1);
    // Three pages of 720 make 2160. The list shows 720 of that, leaving a range of 1440, so page 1
    // sits at 720 / 1440 = 0.5.
    EXPECT_EQ(content->GetTransform().SizeDelta().x, 2160);
    EXPECT_EQ(pages.positions(), (std::vector<float>{0, 0.5f, 1}));
    pages.PageTo(0);

    // A drag of 300 pixels to the left: less than half a page, but the direction wins.
    engine::Drag(*world, {200, 0}, {-100, 0});
    EXPECT_EQ(pages.page(), 1);
    EXPECT_TRUE(pages.isGliding());
    // The drag only picks the page; the content gets there while time passes, and 0.3 s is enough
    // for the glide to end.
    world->Step(0.3);
    EXPECT_FALSE(pages.isGliding());
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 0.5f, 1e-3);
    // Back right by a little: not far enough from page 1, so it glides back there.
    engine::Drag(*world, {0, 0}, {60, 0});
    world->Step(0.3);
    EXPECT_EQ(pages.page(), 1);
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 0.5f, 1e-3);
    // Further right: page 0, which a drag in that direction favours.
    engine::Drag(*world, {-200, 0}, {200, 0});
    world->Step(0.3);
    EXPECT_EQ(pages.page(), 0);
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 0, 1e-3);
    // The first PageTo(0) is reported, while the glide back to page 1 is not, as the page did not
    // change.
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 0}));
    // Page 7 does not exist; the call is ignored and not clamped to the last page.
    pages.PageTo(7);
    EXPECT_EQ(pages.page(), 0);
}

TEST_F(ControlsTest, APageListTurnsPagesAsItsContentScrollsAndRefusesAZeroWidth) {
    engine::GameObject* content = nullptr;
    engine::ScrollRect& scroll = ScrollList(content);
    // Without inertia the content stops where the drag leaves it, so the distance alone decides
    // the page.
    scroll.inertia = false;
    auto& pages = scroll.GetGameObject().AddComponent<UPageList>();
    std::vector<int> changes;
    pages.pageChanged = [&](int page) { changes.push_back(page); };
    pages.Init(3, 720, 0, 0);
    Frames(1);
    EXPECT_EQ(content->GetTransform().SizeDelta().x, 2160);
    pages.PageTo(2);
    // Pages count from 1 here, unlike in the fixed list: page 2 lies one width in, at -(2 - 1) *
    // 720 = -720.
    EXPECT_EQ(content->GetTransform().LocalPosition().x, -720);
    // Forward past 200 pixels into the next page turns it.
    engine::Drag(*world, {200, 0}, {-100, 0});
    EXPECT_EQ(pages.page(), 3);
    EXPECT_EQ(changes, (std::vector<int>{2, 3}));

    engine::ScopedLogCapture log;
    // A width of 0 is refused with a log line, and afterwards neither PageTo nor a drag reports a
    // page.
    pages.Init(1, 0, 0, 0);
    EXPECT_TRUE(log.Contains("page width of 0"));
    pages.PageTo(1);
    engine::Drag(*world, {0, 0}, {150, 0});
    EXPECT_EQ(changes, (std::vector<int>{2, 3}));
}

TEST_F(ControlsTest, ASpriteAnimationStepsAtItsRateLoopsOrEndsAndDestroysItself) {
    engine::GameObject& looped = Box("Looped", {0, 0});
    auto& loop = looped.AddComponent<USpriteAnimationStep>();
    loop.fps = 10;
    loop.SetSprites({"a", "b", "c"});
    engine::GameObject& once = Box("Once", {200, 0});
    auto& single = once.AddComponent<USpriteAnimationStep>();
    single.fps = 10;
    single.isLoop = false;
    single.isDestroyOnFinish = true;
    single.SetSprites({"x", "y"});
    int completed = 0;
    single.onComplete = [&](engine::GameObject& o) {
        // The callback runs before the object is destroyed, so its name can still be read.
        EXPECT_EQ(o.Name(), "Once");
        ++completed;
    };
    Frames(1);
    // The first sprite shows from the start, without waiting for a step to fall due.
    EXPECT_EQ(looped.GetComponent<engine::Image>()->Sprite(), "a");

    // Frames of 1/60 s: a step of 0.1 s is due every six frames.
    std::vector<std::string> shown;
    // With the frame before the loop, 25 frames pass, which holds four steps of six frames. Only
    // changes are recorded, giving the first sprite and four more; after "c" it wraps round to
    // "a".
    for (int i = 0; i < 24; ++i) {
        Frames(1);
        const std::string& sprite = looped.GetComponent<engine::Image>()->Sprite();
        if (shown.empty() || shown.back() != sprite) {
            shown.push_back(sprite);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c", "a", "b"}));
    EXPECT_EQ(completed, 1);
    // The two-sprite animation is over after about 12 frames and has removed its object, so `once`
    // and `single` must not be used from here on.
    EXPECT_EQ(world->Find("Canvas/Once"), nullptr);

    loop.Pause();
    const std::string paused = looped.GetComponent<engine::Image>()->Sprite();
    // Thirty frames would be five steps if the animation were still running.
    Frames(30);
    EXPECT_EQ(looped.GetComponent<engine::Image>()->Sprite(), paused);
    loop.Play();
    // Play starts over at the first sprite and does not resume at the "b" it was paused on.
    EXPECT_EQ(loop.frame(), 0);
    // One step takes six frames; the seventh leaves room for rounding in the summed frame times.
    Frames(7);
    EXPECT_EQ(looped.GetComponent<engine::Image>()->Sprite(), "b");
    loop.Stop();
    // Stop goes back to the first sprite, where Pause keeps the current one.
    EXPECT_EQ(looped.GetComponent<engine::Image>()->Sprite(), "a");
    Frames(30);
    EXPECT_EQ(looped.GetComponent<engine::Image>()->Sprite(), "a");
    EXPECT_EQ(loop.Length(), 3);
}

}  // namespace
}  // namespace Vrel
