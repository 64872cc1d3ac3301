#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

namespace engine {

class AudioSource;
class ComponentRegistry;
class GameObject;
class Image;
class Text;
class World;

// Brings the sample scene to life: the toggle button slides the panel in and out with an OutBack
// tween (and fades its canvas group) and plays a click; the timer ring fills radially and counts
// down; the progress bar creeps along; the banner text scrolls through its mask; the list is
// filled with rows from a template.
class SampleDirector : public Behaviour {
  public:
    static constexpr float kPanelShownX = 0;
    static constexpr float kPanelHiddenX = 900;
    static constexpr double kTimerSeconds = 4;

    using Behaviour::Behaviour;

    std::string clickSound;
    std::string rowTemplate;
    int rows = 24;

    bool PanelShown() const { return mPanelShown; }
    void TogglePanel();

    void Start() override;
    void Update() override;

  private:
    void FillList();

    GameObject* mPanel = nullptr;
    Image* mTimerFill = nullptr;
    Text* mTimerText = nullptr;
    Image* mBar = nullptr;
    GameObject* mMarquee = nullptr;
    Text* mToggleLabel = nullptr;
    AudioSource* mClick = nullptr;
    Tween mSlide;
    Tween mFade;
    bool mPanelShown = false;
    int mShownSeconds = -1;
};

// Registers "SampleDirector" and the UI components, then loads "scenes/Sample" through the
// world's resources.
void RegisterSampleComponents(ComponentRegistry& registry);
void LoadSampleScene(World& world);

}  // namespace engine
