/*
 * Opens, hides, closes and disposes of windows through the window manager and checks their states,
 * their stacking in the layers and the order of their life calls. The recording windows append
 * their calls to one list kept in the process context, and the fixture writes the bundles from
 * which their views are built. Loading ends on later frames, so tests open a window, run frames
 * until it is shown and only then look at it. A held tween lets a test stop a window halfway
 * through showing or hiding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/support/AllocationCounter.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"
#include "framework/core/module/TransformHub.h"
#include "framework/support/FrameworkError.h"
#include "framework/support/WindowFixture.h"
#include "framework/ui/window/IUITweenEffect.h"
#include "framework/ui/window/UCompBase.h"

namespace Vrel {
namespace {

// What a window's life calls, in order, for every window of a test.
struct WindowCalls {
    std::vector<std::string> list;
};
// The list lives in the current process context, so windows reach it without being handed a
// reference.
std::vector<std::string>& Calls() {
    return engine::ProcessContext::Current().Get<WindowCalls>().list;
}

// A window of the module `pModule`, built from its template `pTemplate`, that records its life. A
// window is known by its class's name, so each window of a test is a class of its own.
class RecordingWindow : public UControllerBase {
  public:
    // Both names are kept as views and not copied, so they must outlive the window. The windows
    // below pass string literals, which do.
    RecordingWindow(std::string_view pModule, std::string_view pTemplate,
                    UViewLayer pLayer = UViewLayer::Middle)
        : mModule(pModule), mTemplate(pTemplate) {
        layer = pLayer;
    }
    std::string_view uiName() const override { return mModule; }
    std::string_view templateName() const override { return mTemplate; }
    void OnInit() override { Calls().push_back(name + ".OnInit"); }
    void OnShow() override { Calls().push_back(name + ".OnShow"); }
    void OnHide() override { Calls().push_back(name + ".OnHide"); }
    void OnClose() override { Calls().push_back(name + ".OnClose"); }
    void OnAnimInBegin() override { Calls().push_back(name + ".OnAnimInBegin"); }
    void OnAnimInEnd() override { Calls().push_back(name + ".OnAnimInEnd"); }
    void OnAnimOutBegin() override { Calls().push_back(name + ".OnAnimOutBegin"); }
    void OnAnimOutEnd() override { Calls().push_back(name + ".OnAnimOutEnd"); }
    void OnCommand(int pCmd) override { Calls().push_back(name + ".OnCommand " + std::to_string(pCmd)); }

  private:
    std::string_view mModule;
    std::string_view mTemplate;
};

// Two windows of one module, and a third in a module of its own.
struct Shop : RecordingWindow {
    // The same module name as ShopDetail and Broken puts them in one bundle: it is read once for
    // all of them, and disposing of one unloads the others.
    Shop() : RecordingWindow("Shop", "Shop") {}
};
struct ShopDetail : RecordingWindow {
    ShopDetail() : RecordingWindow("Shop", "ShopDetail") {}
};
struct Notice : RecordingWindow {
    Notice() : RecordingWindow("Notice", "Notice", UViewLayer::Screen) {}
};
// Its module has no template of its name.
struct Broken : RecordingWindow {
    Broken() : RecordingWindow("Shop", "Missing") {}
};
// Its bundle is listed but absent.
struct Lost : RecordingWindow {
    Lost() : RecordingWindow("Lost", "Lost") {}
};
// Its template, written in SetUp, carries a HeldTween, so showing and hiding wait until the test
// calls Finish.
struct Fancy : RecordingWindow {
    Fancy() : RecordingWindow("Fancy", "Fancy") {}
};
// Numbered windows of one module, to fill a layer.
template <int N>
struct Slot : RecordingWindow {
    // Each number makes a separate type and so a separate window, but their nodes are all called
    // "Slot". Tests that need to know which one they have compare gameObject pointers.
    Slot() : RecordingWindow("Slots", "Slot") {}
};

// A tween that ends when the test says so, as a real one ends some frames later.
class HeldTween : public engine::Behaviour, public IUITweenEffect {
  public:
    using Behaviour::Behaviour;
    void Init(UControllerBase& /*pController*/) override { ++inits; }
    void PlayIn(std::function<void()> pCallback) override { pending = std::move(pCallback); }
    void PlayOut(std::function<void()> pCallback) override { pending = std::move(pCallback); }
    // The callback is moved out and pending cleared before the call, so a callback that starts
    // another tween can store its own without losing it. A tween must be running: calling an empty
    // std::function throws.
    void Finish() {
        std::function<void()> done = std::move(pending);
        pending = nullptr;
        done();
    }
    std::function<void()> pending;
    int inits = 0;
};

class WindowManagerTest : public testing::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The templates name this component as text, so it must be registered before a view is
        // built from one.
        world->Components().Register(
            "HeldTween", [](engine::GameObject& o, const nlohmann::json&) { o.AddComponent<HeldTween>(); });
        WriteModule("Shop", {{"Shop.json", testing::WindowTemplate("Shop")},
                             {"ShopDetail.json", testing::WindowTemplate("ShopDetail")},
                             {"icon.png", "not really a picture"}});
        WriteModule("Notice", {{"Notice.json", testing::WindowTemplate("Notice")}});
        WriteModule("Fancy", {{"Fancy.json", testing::WindowTemplate("Fancy", "HeldTween")}});
        WriteModule("Slots", {{"Slot.json", testing::WindowTemplate("Slot")}});
        // Lost is listed without a bundle file, so that its read fails.
        ListOnly("Lost");
        StartLoader();
    }
    // Opens Slot<First> to Slot<Last>, in that order.
    template <int First, int Last>
    void OpenSlots() {
        // Both ends are included and the comma fold opens from left to right. OpenSlots<2, 8>
        // makes the sequence 0 to 6 and so opens Slot<2> up to Slot<8>, seven windows.
        [this]<int... N>(std::integer_sequence<int, N...>) {
            (ui->Open<Slot<First + N>>(), ...);
        }
        (std::make_integer_sequence<int, Last - First + 1>{});
    }
    // Waits, and does not merely look: frames run until the window is shown or time is up. Joined
    // with &&, the calls wait for one window after the other. The null check covers a window with
    // no controller.
    template <class T>
    bool Shown() {
        return RunUntil([&] { return ui->Get<T>() && ui->Get<T>()->state == ULifeState::Showed; });
    }
    static int Count(const std::string& pCall) {
        return static_cast<int>(std::count(Calls().begin(), Calls().end(), pCall));
    }
    // The names come in sibling order, which is also the drawing order: the last one is on top.
    static std::vector<std::string> ChildNames(const engine::GameObject& pNode) {
        std::vector<std::string> names;
        for (const auto& child : pNode.Children()) {
            names.push_back(child->Name());
        }
        return names;
    }
};

TEST_F(WindowManagerTest, TheUiRootHasItsLayersBottomFirstAndPublishesThem) {
    engine::GameObject* root = world->Find("Canvas/RootUI");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"LBottom", "LMiddle", "LTop", "LScreen"}));
    EXPECT_EQ(TransformHub::middleUI(), ui->LayerNode(UViewLayer::Middle));
    // The Screen layer's node carries its own depth; the window depths checked in other tests are
    // local to their layer.
    EXPECT_EQ(TransformHub::screenUI()->GetTransform().LocalPosition().z, 4000);
    EXPECT_NE(world->Find("EventSystem"), nullptr);
    EXPECT_NE(world->Find("UICamera"), nullptr);
}

TEST_F(WindowManagerTest, TwoWindowsOfOneModuleOpenedInOneFrameReadTheBundleOnceAndBothShow) {
    auto shop = ui->Open<Shop>();
    auto detail = ui->Open<ShopDetail>(7);
    ASSERT_TRUE(Shown<Shop>());
    ASSERT_TRUE(Shown<ShopDetail>());
    EXPECT_EQ(loader->readCount(), 1);
    EXPECT_EQ(shop->name, "Shop");
    // The number given to Open becomes the tag; without one the tag is -1, as for the shop below.
    EXPECT_EQ(detail->tag, 7);
    EXPECT_EQ(shop->tag, -1);
    EXPECT_EQ(ChildNames(*world->Find("Canvas/RootUI/LMiddle")),
              (std::vector<std::string>{"Shop", "ShopDetail"}));
    EXPECT_EQ(shop->gameObject->GetTransform().LocalPosition().x, 0);
    ASSERT_NE(shop->comp, nullptr);
    EXPECT_EQ(shop->comp->controller(), shop.get());
    ASSERT_NE(shop->comp->data(), nullptr);
    // The icon is found as a sprite by its name without the extension, and the same name is not
    // mistaken for a window template.
    EXPECT_NE(shop->comp->data()->GetSprite("icon"), nullptr);
    EXPECT_EQ(shop->comp->data()->GetTemplate("icon"), nullptr);
    // The windows come up one after the other in the order they were opened, each initialised
    // before it is shown, although both waited for the same read.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Shop.OnInit", "Shop.OnShow", "ShopDetail.OnInit",
                                                 "ShopDetail.OnShow"}));
    // A click lands on the window drawn on top.
    int clicks = 0;
    // Both windows are built alike and cover the same place, so the button of the later one must
    // get the click.
    detail->gameObject->Find("Button")->GetComponent<engine::Button>()->onClick.AddListener(
        [&] { ++clicks; });
    EXPECT_TRUE(engine::Click(*world, "Canvas/RootUI/LMiddle/ShopDetail/Button"));
    EXPECT_EQ(clicks, 1);
    ui->SendCommand<ShopDetail>(4);
    EXPECT_EQ(Calls().back(), "ShopDetail.OnCommand 4");
}

TEST_F(WindowManagerTest, OrdersDepthsAndMoveToTop) {
    auto shop = ui->Open<Shop>();
    auto detail = ui->Open<ShopDetail>();
    auto notice = ui->Open<Notice>();
    ASSERT_TRUE(Shown<Shop>() && Shown<ShopDetail>() && Shown<Notice>());
    // In the Middle layer the order is 300 plus 10 per index, and the depth is -300 per index. The
    // shop at index 0 gets 300; the detail window at index 1 gets 310 and z -300. The Screen layer
    // starts at 700.
    EXPECT_EQ(shop->order, 300);
    EXPECT_EQ(detail->order, 310);
    EXPECT_EQ(detail->zIndex, -300);
    EXPECT_EQ(detail->gameObject->GetTransform().LocalPosition().z, -300);
    EXPECT_EQ(notice->order, 700);
    EXPECT_EQ(notice->gameObject->Parent(), TransformHub::screenUI());

    // Opening a shown window brings it to the top and calls OnShow again, without a new show.
    Calls().clear();
    ui->Open<Shop>();
    // The new index is one above the last entry: the detail window has 1, so the shop gets 2,
    // which gives order 300 + 20 = 320 and z -600.
    EXPECT_EQ(shop->orderIndex, 2);
    EXPECT_EQ(shop->order, 320);
    EXPECT_EQ(shop->gameObject->GetTransform().LocalPosition().z, -600);
    EXPECT_EQ(ChildNames(*TransformHub::middleUI()), (std::vector<std::string>{"ShopDetail", "Shop"}));
    Frames(3);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Shop.OnShow"});
    EXPECT_EQ(shop->state, ULifeState::Showed);
    // The Screen layer is drawn over the Middle one, so a click at the centre is the notice's.
    int noticeClicks = 0;
    notice->gameObject->Find("Button")->GetComponent<engine::Button>()->onClick.AddListener(
        [&] { ++noticeClicks; });
    engine::ClickPoint(*world, {0, 0});
    EXPECT_EQ(noticeClicks, 1);
}

TEST_F(WindowManagerTest, ALayerHoldsTenWindowsAndRefusesAnEleventh) {
    OpenSlots<0, 9>();
    ASSERT_TRUE(Shown<Slot<9>>());
    // A reference to the live list, so the size check after the refused window sees the current
    // state.
    const auto& list = ui->Orders(UViewLayer::Middle).list();
    ASSERT_EQ(list.size(), 10u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->orderIndex, static_cast<int>(i));
    }
    // The limit is reported by an exception from Open itself, not on a later frame.
    EXPECT_EQ(testing::ErrorOf([&] { ui->Open<Slot<10>>(); }), "TT_Your UI Count Is Limit To 10");
    Frames(3);
    // The refused window does have a controller, but it never starts loading and does not enter
    // the list.
    EXPECT_EQ(ui->Get<Slot<10>>()->state, ULifeState::None);
    EXPECT_EQ(list.size(), 10u);
    // A full layer still lets a shown window come to the top (no renumbering above 9 windows).
    ui->Open<Slot<0>>();
    // The last entry has index 9, so the window moved to the top gets 10 and order 300 + 100 =
    // 400. The index may thus go past the number of windows.
    EXPECT_EQ(ui->Get<Slot<0>>()->orderIndex, 10);
    EXPECT_EQ(ui->Get<Slot<0>>()->order, 400);
    EXPECT_EQ(TransformHub::middleUI()->Children().back()->Name(), "Slot");
    EXPECT_EQ(TransformHub::middleUI()->Children().back().get(), ui->Get<Slot<0>>()->gameObject);
}

TEST_F(WindowManagerTest, MovesToTheTopDoNotRenumberButARegisterAtIndexNineDoes) {
    ui->Open<Slot<0>>();
    ui->Open<Slot<1>>();
    ASSERT_TRUE(Shown<Slot<0>>() && Shown<Slot<1>>());
    auto first = ui->Get<Slot<0>>();
    auto second = ui->Get<Slot<1>>();
    // The list keeps its order, so each move of the first goes one above the last entry only.
    for (int i = 0; i < 12; ++i) {
        ui->Open<Slot<0>>();
    }
    // The last entry is Slot<1> with index 1 throughout, so all twelve moves give 1 + 1 = 2 and
    // the index does not creep upwards.
    EXPECT_EQ(first->orderIndex, 2);
    EXPECT_EQ(second->orderIndex, 1);
    EXPECT_EQ(TransformHub::middleUI()->Children().back().get(), first->gameObject);

    OpenSlots<2, 8>();
    ASSERT_TRUE(Shown<Slot<8>>());
    EXPECT_EQ(ui->Get<Slot<8>>()->orderIndex, 8);
    // Hiding takes Slot<1> off the list and leaves eight windows, so that the next one opened is
    // the ninth.
    ui->Hide<Slot<1>>();
    Frames(1);
    // Nine windows, and the new last one would be index 9: the list is numbered 0..8 afresh.
    ui->Open<Slot<9>>();
    const auto& list = ui->Orders(UViewLayer::Middle).list();
    ASSERT_EQ(list.size(), 9u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Numbered by place in the list: Slot<0> goes from 2 back to 0, Slot<2> becomes 1, Slot<8>
        // becomes 7 and the new Slot<9> gets 8.
        EXPECT_EQ(list[i]->orderIndex, static_cast<int>(i)) << list[i]->name;
        EXPECT_EQ(list[i]->order, 300 + 10 * static_cast<int>(i)) << list[i]->name;
    }
    // The renumbering must reach the views as well: index 0 gives z 0, and Slot<8> at index 7
    // gives -2100.
    EXPECT_EQ(first->gameObject->GetTransform().LocalPosition().z, 0);
    EXPECT_EQ(ui->Get<Slot<8>>()->gameObject->GetTransform().LocalPosition().z, -300 * 7);
}

TEST_F(WindowManagerTest, HideCloseAndTheirOnceOnlyCallbacks) {
    auto shop = ui->Open<Shop>();
    ASSERT_TRUE(Shown<Shop>());
    int hided = 0;
    // Throws on purpose: the error must be logged and the hide must still run to its end.
    shop->OnHided([&](UControllerBase&) {
        ++hided;
        throw LuGameException("TT_from a hide callback");
    });
    engine::ScopedLogCapture log;
    shop->HideSelf();
    // Hide changes the state and leaves the layer's list at once, while the view is put away only
    // with the next frame.
    EXPECT_EQ(shop->state, ULifeState::Hiding);
    EXPECT_TRUE(ui->Orders(UViewLayer::Middle).list().empty());
    Frames(1);
    EXPECT_EQ(shop->state, ULifeState::Hided);
    EXPECT_FALSE(shop->gameObject->ActiveSelf());
    // A hidden view is kept, switched off and moved far to the left; a shown one is at x 0.
    EXPECT_EQ(shop->gameObject->GetTransform().LocalPosition().x, -5000);
    EXPECT_EQ(hided, 1);
    EXPECT_TRUE(log.Contains("from a hide callback"));

    // Opened again it shows from its view, without a second OnInit; the hide callback is gone.
    ui->Open<Shop>();
    ASSERT_TRUE(Shown<Shop>());
    EXPECT_EQ(Count("Shop.OnInit"), 1);
    EXPECT_EQ(Count("Shop.OnShow"), 2);
    ui->Hide<Shop>();
    Frames(1);
    // Still 1 after a second hide, because a hide callback is dropped once it has been called.
    EXPECT_EQ(hided, 1);

    ui->Open<Shop>();
    ASSERT_TRUE(Shown<Shop>());
    ui->Close<Shop>();
    EXPECT_EQ(shop->state, ULifeState::Closing);
    Frames(2);
    EXPECT_EQ(Calls().back(), "Shop.OnClose");
    // Back to Loaded and not None: closing destroys the view and forgets the controller, but the
    // module stays in memory for the next open.
    EXPECT_EQ(shop->state, ULifeState::Loaded);
    EXPECT_EQ(shop->gameObject, nullptr);
    EXPECT_EQ(ui->Get<Shop>(), nullptr);
    EXPECT_EQ(world->Find("Canvas/RootUI/LMiddle/Shop"), nullptr);
    // A fresh controller, from the module already loaded: no second read.
    auto again = ui->Open<Shop>();
    ASSERT_TRUE(Shown<Shop>());
    // The test still holds the closed controller, so a new one cannot happen to get the same
    // address and the comparison means something.
    EXPECT_NE(again, shop);
    EXPECT_EQ(loader->readCount(), 1);
}

TEST_F(WindowManagerTest, ACloseWhileHidingIsRefusedAndLogged) {
    auto fancy = ui->Open<Fancy>();
    // The tween keeps the window in Showing until Finish is called, so this is the state to wait
    // for; waiting for Showed would run into the time limit.
    ASSERT_TRUE(RunUntil([&] { return fancy->state == ULifeState::Showing; }));
    // The tween component sits on the view's first child, not on the window's own node.
    fancy->gameObject->Child(0).GetComponent<HeldTween>()->Finish();
    ASSERT_EQ(fancy->state, ULifeState::Showed);
    ui->Hide<Fancy>();
    Frames(1);
    ASSERT_EQ(fancy->state, ULifeState::Hiding);
    engine::ScopedLogCapture log;
    ui->Close<Fancy>();
    EXPECT_TRUE(log.Contains("UI Is Hiding, You Can Close Directly"));
    EXPECT_EQ(fancy->state, ULifeState::Hiding);
    fancy->gameObject->Child(0).GetComponent<HeldTween>()->Finish();
    EXPECT_EQ(fancy->state, ULifeState::Hided);
    // The refused close is not kept for later: once the hide has ended, the window is hidden and
    // still known to the manager.
    EXPECT_NE(ui->Get<Fancy>(), nullptr);
}

TEST_F(WindowManagerTest, ATweenRunsBetweenItsBeginAndEndAndCanBeTurnedOffForOneShow) {
    auto fancy = ui->Open<Fancy>();
    ASSERT_TRUE(RunUntil([&] { return fancy->state == ULifeState::Showing; }));
    auto* tween = fancy->gameObject->Child(0).GetComponent<HeldTween>();
    ASSERT_NE(tween, nullptr);
    EXPECT_TRUE(fancy->tweenSwitch);
    EXPECT_EQ(tween->inits, 1);
    // Frames alone do not end the show; only the tween's callback does.
    Frames(5);
    EXPECT_EQ(fancy->state, ULifeState::Showing);
    // Opening while it shows does nothing.
    ui->Open<Fancy>();
    Frames(1);
    EXPECT_EQ(Count("Fancy.OnShow"), 0);
    tween->Finish();
    EXPECT_EQ(fancy->state, ULifeState::Showed);
    // OnShow comes after the tween has ended, so a window is not told it is shown while still
    // moving in.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Fancy.OnInit", "Fancy.OnAnimInBegin", "Fancy.OnAnimInEnd",
                                                 "Fancy.OnShow"}));

    Calls().clear();
    // Turns the tween off for the next change only. The hide below therefore ends within one frame
    // and without the OnAnimOut calls, and isChangeTween is cleared once used.
    fancy->ChangeTween(false);
    ui->Hide<Fancy>();
    Frames(1);
    EXPECT_EQ(fancy->state, ULifeState::Hided);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Fancy.OnHide"});
    EXPECT_FALSE(fancy->isChangeTween);
    Calls().clear();
    ui->Open<Fancy>();
    Frames(2);
    EXPECT_EQ(fancy->state, ULifeState::Showing) << "the override was for one time only";
    tween->Finish();
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Fancy.OnAnimInBegin", "Fancy.OnAnimInEnd", "Fancy.OnShow"}));
}

TEST_F(WindowManagerTest, AMissingTemplateLeavesNoViewAndTheWindowIsNeverShown) {
    engine::ScopedLogCapture log;
    int preloaded = 0;
    auto broken = ui->Open<Broken>();
    // Registered after Open, which is early enough because the bundle is read on later frames.
    broken->OnPreloaded([&](UControllerBase&) { ++preloaded; });
    auto shop = ui->Open<Shop>();
    ASSERT_TRUE(Shown<Shop>());
    Frames(3);
    EXPECT_TRUE(log.Contains("找不到预设 Missing"));
    EXPECT_TRUE(log.Contains("Broken has no view and is not shown"));
    // The module did load, so the state is Loaded and not None; what is missing is the view.
    EXPECT_EQ(broken->state, ULifeState::Loaded);
    EXPECT_EQ(broken->gameObject, nullptr);
    EXPECT_EQ(Count("Broken.OnInit") + Count("Broken.OnShow"), 0);
    // Its load has ended, so a preload waiting on it is answered.
    EXPECT_EQ(preloaded, 1);
    // Only the shop counts: a window without a view must not keep a place in its layer.
    EXPECT_EQ(ui->Orders(UViewLayer::Middle).list().size(), 1u);
    // Opening, hiding and closing it again are harmless.
    ui->Open<Broken>();
    Frames(2);
    ui->Hide<Broken>();
    Frames(1);
    ui->Close<Broken>();
    Frames(1);
    // Close forgets a controller even if it never had a view.
    EXPECT_EQ(ui->Get<Broken>(), nullptr);
    EXPECT_EQ(shop->state, ULifeState::Showed);
}

TEST_F(WindowManagerTest, ABundleThatCannotBeReadEndsTheLoadInsteadOfLeavingItWaiting) {
    engine::ScopedLogCapture log;
    auto lost = ui->Open<Lost>();
    Frames(1);
    ASSERT_EQ(lost->state, ULifeState::Loading);
    // A failed read puts the window back to None, so nothing waits for ever in Loading.
    ASSERT_TRUE(RunUntil([&] { return lost->state == ULifeState::None; }));
    EXPECT_TRUE(log.Contains("UI module Lost not loaded"));
    EXPECT_TRUE(ui->Orders(UViewLayer::Middle).list().empty());
    EXPECT_FALSE(ui->IsModuleLoaded("Lost"));
}

TEST_F(WindowManagerTest, PreloadMakesAHiddenViewThatALaterOpenShowsWithoutReading) {
    int preloaded = 0;
    auto detail = ui->PreLoad<ShopDetail>();
    detail->OnPreloaded([&](UControllerBase&) { ++preloaded; });
    ASSERT_TRUE(RunUntil([&] { return preloaded == 1; }));
    // A few more frames make sure the preloaded window does not go on to show itself.
    Frames(2);
    EXPECT_EQ(detail->state, ULifeState::Instatiated);
    EXPECT_FALSE(detail->gameObject->ActiveSelf());
    // Preloading builds the view switched off and stops there. OnInit is left for the first real
    // open.
    EXPECT_EQ(Count("ShopDetail.OnInit"), 0);
    ui->Open<ShopDetail>();
    ASSERT_TRUE(Shown<ShopDetail>());
    EXPECT_TRUE(detail->gameObject->ActiveSelf());
    EXPECT_EQ(loader->readCount(), 1);
    EXPECT_EQ(preloaded, 1);
}

TEST_F(WindowManagerTest, DisposeUnloadsTheWholeModuleAndLetsItsBundleGo) {
    auto shop = ui->Open<Shop>();
    auto detail = ui->Open<ShopDetail>();
    ASSERT_TRUE(Shown<Shop>() && Shown<ShopDetail>());
    const std::string abName = LoadHelper::GetAbName("Shop", AssetSubType::UIModule);
    ASSERT_NE(loader->Cached(abName), nullptr);
    // Dispose works on the module behind the window type, so naming ShopDetail takes the shop with
    // it. No frame is run before the checks below: states, controllers and layer list change
    // within the call.
    ui->Dispose<ShopDetail>();
    EXPECT_EQ(shop->state, ULifeState::None);
    EXPECT_EQ(detail->state, ULifeState::None);
    EXPECT_EQ(ui->Get<Shop>(), nullptr);
    EXPECT_EQ(ui->Get<ShopDetail>(), nullptr);
    EXPECT_FALSE(ui->IsModuleLoaded("Shop"));
    EXPECT_TRUE(ui->Orders(UViewLayer::Middle).list().empty());
    EXPECT_EQ(Count("Shop.OnClose"), 1);
    // The manager has released the bundle, but the loader keeps it for its delay, so it goes only
    // after these frames.
    Frames(LoadManager::kDelayTime + 2);
    EXPECT_EQ(loader->Cached(abName), nullptr);
    EXPECT_TRUE(TransformHub::middleUI()->Children().empty());
}

TEST_F(WindowManagerTest, ADisposeWhileTheBundleIsReadDropsTheBundleWhenItArrives) {
    auto shop = ui->Open<Shop>();
    Frames(1);
    ASSERT_EQ(shop->state, ULifeState::Loading);
    ui->Dispose<Shop>();
    const std::string abName = LoadHelper::GetAbName("Shop", AssetSubType::UIModule);
    // The read must have been started and have ended. Checking IsLoading alone would also pass if
    // no read had ever begun.
    ASSERT_TRUE(RunUntil([&] { return loader->readCount() == 1 && !loader->IsLoading(abName); }));
    Frames(LoadManager::kDelayTime + 2);
    // The bundle arrived with no window left to use it, so it has to be released again; otherwise
    // it would stay cached.
    EXPECT_EQ(loader->Cached(abName), nullptr);
    EXPECT_EQ(shop->gameObject, nullptr);
    EXPECT_FALSE(ui->IsModuleLoaded("Shop"));
}

TEST_F(WindowManagerTest, LaunchEmptiesTheLayersAndTheCache) {
    ui->Open<Shop>();
    ui->Open<Notice>();
    ASSERT_TRUE(Shown<Shop>() && Shown<Notice>());
    // The Launch event closes windows in both layers used here and forgets their controllers.
    ui->OnEvent(ModuleState::Launch);
    Frames(1);
    EXPECT_EQ(ui->Get<Shop>(), nullptr);
    EXPECT_TRUE(TransformHub::middleUI()->Children().empty());
    EXPECT_TRUE(TransformHub::screenUI()->Children().empty());
    EXPECT_TRUE(ui->Orders(UViewLayer::Screen).list().empty());
}

TEST_F(WindowManagerTest, FramesWithShownWindowsAndNoRequestsAllocateNothing) {
    ui->Open<Shop>();
    ui->Open<ShopDetail>();
    ui->Open<Notice>();
    ASSERT_TRUE(Shown<Shop>() && Shown<ShopDetail>() && Shown<Notice>());
    // An ordinary step first, so that work left over from opening the windows is not counted.
    world->Step(0.5);
    std::size_t allocations = 0;
    {
        engine::testing::AllocationScope scope;
        world->Step(1);
        // The count is copied inside the scope, so allocations made by the check itself are left
        // out.
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace Vrel
