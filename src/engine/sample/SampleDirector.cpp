/*
 * Drives a demonstration scene: a looping countdown, a pulsing bar, a scrolling banner, a
 * generated list and a panel that slides in and out. LoadSampleScene registers the component types
 * and loads the scene; Start then looks up the parts by path and fills the list, Update animates
 * from the world clock, and a button click runs TogglePanel. Parts may be missing: a failed lookup
 * leaves a null pointer, which later code tests before use.
 */
#include "engine/sample/SampleDirector.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipError.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PropertyReader.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace engine {
namespace {

constexpr double kSlideSeconds = 0.6;
constexpr float kRowPitch = 88;
constexpr float kMarqueeSpeed = 70;  // canvas units per second

// Null covers both a missing object and an object without a T; callers carry on without that part.
template <class T>
T* Need(GameObject& root, const char* path) {
    GameObject* object = root.Find(path);
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (!component) {
        Log::Warning(std::string("sample scene: nothing usable at \"") + path + "\"");
    }
    return component;
}

}  // namespace

void SampleDirector::Start() {
    GameObject& root = GetGameObject();
    mPanel = root.Find("Panel");
    mTimerFill = Need<Image>(root, "Timer/Fill");
    mTimerText = Need<Text>(root, "Timer/Seconds");
    mBar = Need<Image>(root, "Progress/Bar");
    mMarquee = root.Find("Banner/Marquee");
    mToggleLabel = Need<Text>(root, "Toggle/Label");
    if (auto* toggle = Need<Button>(root, "Toggle")) {
        toggle->onClick.AddListener([this] { TogglePanel(); });
        if (!clickSound.empty()) {
            mClick = &toggle->GetGameObject().AddComponent<AudioSource>();
            if (const auto file = GetWorld().Get<Resources>().Locate(clickSound, {".wav"})) {
                try {
                    mClick->SetClip(AudioClip::LoadWav(*file));
                } catch (const AudioClipError& e) {
                    Log::Warning(std::string("sample scene: ") + e.what());
                }
            } else {
                Log::Warning("sample scene: no sound \"" + clickSound + "\"");
            }
        }
    }
    FillList();
}

void SampleDirector::FillList() {
    GameObject* content = GetGameObject().Find("List/Viewport/Content");
    if (!content || rowTemplate.empty()) {
        return;
    }
    // LoadTemplate pins the row template, so the plain reference holds through the loop.
    const Template& row = GetWorld().Get<Resources>().LoadTemplate(rowTemplate);
    static constexpr const char* kNames[] = {"Aurora", "Basil", "Cosmo", "Dahlia", "Ember", "Fable",
                                             "Gale",   "Haven", "Iris",  "Juno",   "Kite",  "Lyra"};
    for (int i = 0; i < rows; ++i) {
        GameObject& added = GetWorld().Instantiate(row, content);
        // Rows run downwards from a margin of 8: row 0 sits at y -8, row 1 at -96, row 2 at -184.
        added.GetTransform().SetLocalPosition(
            added.GetTransform().LocalPosition().WithY(-(8 + kRowPitch * static_cast<float>(i))));
        // The text takes at most 41 characters even for the longest int, so 64 is enough.
        char value[64];
        std::snprintf(value, sizeof value, "<color=#ffc94a>+%d</color> coins", 12000 - i * 430);
        if (auto* name = Need<Text>(added, "Name")) {
            // The twelve names repeat: row 12 is Aurora again.
            name->SetText(kNames[i % 12]);
        }
        if (auto* amount = Need<Text>(added, "Value")) {
            amount->SetText(value);
        }
        if (auto* rank = Need<Text>(added, "Badge/Rank")) {
            rank->SetText(std::to_string(i + 1));
        }
    }
    // The height covers the margin and the rows: 24 of them need 8 + 88 * 24 = 2120.
    content->GetTransform().SetSizeDelta(
        content->GetTransform().SizeDelta().WithY(8 + kRowPitch * static_cast<float>(rows)));
}

void SampleDirector::TogglePanel() {
    if (!mPanel) {
        return;
    }
    mPanelShown = !mPanelShown;
    TweenSystem& tweens = GetWorld().Get<TweenSystem>();
    // Stopped first, so that an unfinished slide or fade does not compete with the new one when
    // the button is clicked again within 0.6 seconds.
    mSlide.Kill();
    mFade.Kill();
    // Taken from the current position so that y and z are kept and only x changes.
    Vec3 target = mPanel->GetTransform().LocalPosition();
    target.x = mPanelShown ? kPanelShownX : kPanelHiddenX;
    mSlide =
        tweens.LocalMove(*mPanel, target, kSlideSeconds).SetEase(mPanelShown ? Ease::OutBack : Ease::InCubic);
    if (auto* group = mPanel->GetComponent<CanvasGroup>()) {
        mFade = tweens.Float([group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); },
                             mPanelShown ? 1.0f : 0.0f, kSlideSeconds, mPanel);
    }
    if (mToggleLabel) {
        mToggleLabel->SetText(mPanelShown ? "Hide panel" : "Show panel");
    }
    if (mClick) {
        mClick->Play();
    }
}

void SampleDirector::Update() {
    const double time = GetWorld().GetClock().Time();
    // The phase stays below kTimerSeconds, so the fill grows from 0 towards 1 while the seconds
    // left, rounded up, end at 1 and never show 0.
    const double phase = std::fmod(time, kTimerSeconds);
    if (mTimerFill) {
        mTimerFill->SetFillAmount(static_cast<float>(phase / kTimerSeconds));
    }
    const int secondsLeft = static_cast<int>(std::ceil(kTimerSeconds - phase));
    if (mTimerText && secondsLeft != mShownSeconds) {
        mShownSeconds = secondsLeft;
        mTimerText->SetText(std::to_string(secondsLeft));  // changes once a second: re-rendered once a second
    }
    if (mBar) {
        // The sine is mapped to 0..1 and then to a fill between 0.2 and 0.95, one cycle taking
        // about 10.5 seconds.
        mBar->SetFillAmount(0.2f + 0.75f * static_cast<float>(0.5 + 0.5 * std::sin(time * 0.6)));
    }
    if (mMarquee) {
        const float width = mMarquee->GetTransform().SizeDelta().x;
        // x runs from 340 down to -(340 + width) and then jumps back: a width of 500 gives 1180
        // units of travel, from 340 to -840 in about 17 seconds.
        const float travel = static_cast<float>(std::fmod(time * kMarqueeSpeed, width + 680.0));
        mMarquee->GetTransform().SetLocalPosition(
            mMarquee->GetTransform().LocalPosition().WithX(340 - travel));
    }
}

void RegisterSampleComponents(ComponentRegistry& registry) {
    RegisterUiComponents(registry);
    registry.Register("SampleDirector", [](GameObject& object, const nlohmann::json& p) {
        property::CheckKeys(p, {"clickSound", "rowTemplate", "rows"});
        SampleDirector& director = object.AddComponent<SampleDirector>();
        // Set after AddComponent, yet in time for Start, because no behaviour wakes until the
        // whole tree is built.
        director.clickSound = p.value("clickSound", "");
        director.rowTemplate = p.value("rowTemplate", "");
        director.rows = p.value("rows", 24);
    });
}

void LoadSampleScene(World& world) {
    // Must come before LoadScene, since building the scene's nodes looks up these factories by
    // name.
    RegisterSampleComponents(world.Components());
    world.LoadScene(world.Get<Resources>().LoadTemplate("scenes/Sample"));
}

}  // namespace engine
