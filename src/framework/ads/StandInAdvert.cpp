/*
 * Builds and drives a full-screen overlay that mirrors the advert an IronSourceRuntime's network
 * says is showing. Show finds or builds the object tree, forgets what was last drawn and runs
 * Update once, so the overlay is right before the next frame. Update then polls the network,
 * rewrites texts when the advert's state or whole seconds change, and hides the object when there
 * is no advert. The close button goes through OnClose back to the network; the overlay itself
 * decides no reward.
 */
#include "framework/ads/StandInAdvert.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdManager.h"
#include "framework/ads/IronSourceRuntime.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/module/TransformHub.h"

namespace Vrel {
namespace {

// The art guide's palette.
constexpr engine::Color kNight{0x12 / 255.0f, 0x10 / 255.0f, 0x2a / 255.0f, 0.96f};
constexpr engine::Color kCard{0x22 / 255.0f, 0x1d / 255.0f, 0x45 / 255.0f, 1};
constexpr engine::Color kGold{0xff / 255.0f, 0xc9 / 255.0f, 0x4a / 255.0f, 1};
// Used both for the close button and for the "closed early" outcome; a granted reward is written
// in kMint.
constexpr engine::Color kCoral{0xff / 255.0f, 0x6b / 255.0f, 0x6b / 255.0f, 1};
constexpr engine::Color kMint{0x3e / 255.0f, 0xe0 / 255.0f, 0xb0 / 255.0f, 1};
constexpr engine::Color kInk{0xf4 / 255.0f, 0xf1 / 255.0f, 0xff / 255.0f, 1};
constexpr engine::Color kMuted{0xa9 / 255.0f, 0x9e / 255.0f, 0xe0 / 255.0f, 1};

// Both anchors sit on the same point, so pSize is the node's full size and pAt its offset from
// that point in the parent.
engine::GameObject& Place(engine::World& pWorld, std::string pName, engine::GameObject& pParent,
                          engine::Vec2 pAnchor, engine::Vec2 pSize, engine::Vec2 pAt) {
    engine::GameObject& node = pWorld.CreateObject(std::move(pName), &pParent);
    node.GetTransform().SetAnchorMin(pAnchor);
    node.GetTransform().SetAnchorMax(pAnchor);
    node.GetTransform().SetSizeDelta(pSize);
    node.GetTransform().SetLocalPosition({pAt.x, pAt.y, 0});
    return node;
}

// A radius of half a square's side turns the rounded rectangle into a circle, which Build uses for
// the countdown.
engine::Image& Panel(engine::GameObject& pNode, engine::Color pColor, float pRadius) {
    engine::Image& image = pNode.AddComponent<engine::Image>();
    image.SetShape(engine::ShapeDescription{engine::ShapeKind::RoundedRectangle, pRadius});
    image.SetColor(pColor);
    return image;
}

// The text stretches over its whole parent and is centred there. It is no raycast target, so a
// press on the "Close" label lands on the button's panel beneath it.
engine::Text& Words(engine::World& pWorld, engine::GameObject& pParent, std::string pName,
                    std::string_view pText, int pSize, engine::Color pColor, engine::TextFont pFont) {
    engine::GameObject& node = pWorld.CreateObject(std::move(pName), &pParent);
    node.GetTransform().SetAnchorMin({0, 0});
    node.GetTransform().SetAnchorMax({1, 1});
    engine::Text& text = node.AddComponent<engine::Text>();
    text.SetText(pText);
    text.SetFontSize(pSize);
    text.SetColor(pColor);
    text.SetFont(pFont);
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
    text.SetRaycastTarget(false);
    return text;
}

// Null when there is no ad module, no runtime, or a runtime of another type; Update takes that as
// no advert showing.
const sdk::AdNetworkSdk* Network() {
    const AdManager* ads = ModuleEntry::FindModule<AdManager>();
    auto* runtime = ads != nullptr ? dynamic_cast<IronSourceRuntime*>(ads->runtime()) : nullptr;
    return runtime != nullptr ? &runtime->Sdk() : nullptr;
}

engine::GameObject* Layer() {
    engine::GameObject* top = TransformHub::topUI();
    return top != nullptr ? top : TransformHub::mainCanvas();
}

}  // namespace

// Looks where Layer() points now, with the same fallback to the world as Show's creation, so that
// Show reuses the overlay instead of building a second one.
engine::GameObject* StandInAdvert::Find(engine::World& pWorld) {
    engine::GameObject* layer = Layer();
    return layer != nullptr ? layer->Find(kName) : pWorld.Find(kName);
}

StandInAdvert& StandInAdvert::Show(engine::World& pWorld) {
    engine::GameObject* root = Find(pWorld);
    if (root == nullptr) {
        root = &pWorld.CreateObject(std::string(kName), Layer());
        root->GetTransform().SetAnchorMin({0, 0});
        root->GetTransform().SetAnchorMax({1, 1});
        root->AddComponent<StandInAdvert>().Build();
    }
    // The result is dereferenced unchecked: an object named kName on this layer must carry this
    // component.
    StandInAdvert& advert = *root->GetComponent<StandInAdvert>();
    // States run from 0 to 7 and seconds from 0 up, so -1 matches neither and the next Update
    // writes every text again.
    advert.mShownSeconds = -1;
    advert.mShownState = -1;
    root->SetAsLastSibling();
    root->SetActive(true);
    advert.Update();
    return advert;
}

// Runs once, right after the component is added. Update uses the pointers set here without a null
// check, so Build has to come before it.
void StandInAdvert::Build() {
    engine::World& world = GetWorld();
    engine::GameObject& root = GetGameObject();
    // The cover takes every press: the topmost hit is the cover, and no handler above it.
    engine::Image& cover = root.AddComponent<engine::Image>();
    // At 0.96 alpha a trace of the screen below still shows through.
    cover.SetColor(kNight);

    engine::GameObject& card = Place(world, "Card", root, {0.5f, 0.5f}, {560, 520}, {0, 40});
    Panel(card, kCard, 28);
    mTitle = &Words(world, card, "Title", "", 34, kMuted, engine::TextFont::Body);
    mTitle->GetTransform().SetAnchorMin({0, 0.78f});

    mCountdownGo = &Place(world, "Countdown", card, {0.5f, 0.45f}, {220, 220}, {0, 0});
    engine::Image& ring = mCountdownGo->AddComponent<engine::Image>();
    // 110 is half of 220, so this is a gold disc. The inner disc of 196 with radius 98 covers its
    // middle and leaves a ring (220 - 196) / 2 = 12 wide.
    ring.SetShape(engine::ShapeDescription{engine::ShapeKind::RoundedRectangle, 110});
    ring.SetColor(kGold);
    engine::GameObject& inner = Place(world, "Inner", *mCountdownGo, {0.5f, 0.5f}, {196, 196}, {0, 0});
    Panel(inner, kCard, 98);
    mCountdown = &Words(world, inner, "Value", "", 96, kInk, engine::TextFont::Display);
    mCountdown->SetTabularDigits(true);

    mOutcomeGo = &Place(world, "Outcome", card, {0.5f, 0.45f}, {500, 120}, {0, 0});
    mOutcome = &Words(world, *mOutcomeGo, "Text", "", 44, kMint, engine::TextFont::Display);

    mCloseGo = &Place(world, "Close", root, {0.5f, 0.5f}, {320, 110}, {0, -320});
    Panel(*mCloseGo, kCoral, 55);
    Words(world, *mCloseGo, "Label", "Close", 36, kInk, engine::TextFont::Display);
    mCloseGo->AddComponent<engine::Button>().onClick.AddListener([this] { OnClose(); });
}

void StandInAdvert::Update() {
    const sdk::AdNetworkSdk* network = Network();
    const auto* shown = network != nullptr ? &network->shownAdvert() : nullptr;
    if (shown == nullptr || !shown->has_value()) {
        // Once hidden here, the overlay is made active again by Show.
        GetGameObject().SetActive(false);
        return;
    }
    const sdk::AdNetworkSdk::ShownAdvert& advert = **shown;
    // Texts change only when the advert's state does: the frame path sets nothing in between.
    const int state = (advert.rewarded ? 1 : 0) | (advert.ended ? 2 : 0) | (advert.closedEarly ? 4 : 0);
    // The flags pack into one number: a running rewarded advert is 1, a finished one 1 + 2 = 3,
    // one ended by closing early 1 + 2 + 4 = 7, and a finished interstitial 2.
    if (state != mShownState) {
        mShownState = state;
        mTitle->SetText(advert.rewarded ? "Rewarded video" : "Advert");
        mCountdownGo->SetActive(!advert.ended);
        mCloseGo->SetActive(advert.ended);
        mOutcomeGo->SetActive(advert.ended);
        mOutcome->SetText(!advert.rewarded ? "" : advert.closedEarly ? kClosedEarly : kRewardGranted);
        mOutcome->SetColor(advert.closedEarly ? kCoral : kMint);
    }
    if (advert.ended) {
        return;
    }
    // Rounding up keeps "1" on screen until the full length has passed. With length 30, started at
    // 100 and the clock at 102.3, 27.7 are left and 28 is shown; from 130 on it stays at 0.
    const double left = advert.length - (GetWorld().GetClock().Time() - advert.startedAt);
    const int seconds = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
    if (seconds != mShownSeconds) {
        mShownSeconds = seconds;
        mCountdown->SetText(std::to_string(seconds));
    }
}

void StandInAdvert::OnClose() {
    AdManager* ads = ModuleEntry::FindModule<AdManager>();
    auto* runtime = ads != nullptr ? dynamic_cast<IronSourceRuntime*>(ads->runtime()) : nullptr;
    // Hidden before the network hears of the close, so if that leads straight to another Show, the
    // new advert is not hidden by this line.
    GetGameObject().SetActive(false);
    if (runtime != nullptr) {
        runtime->Sdk().CloseAdvert();
    }
}

}  // namespace Vrel
