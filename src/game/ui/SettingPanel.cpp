/*
 * Runs the settings screen: the music switch, the problem report and a scrolling text area that
 * the two kinds of text share. ShowMessage puts the text of the template aside in mAbout before it
 * first overwrites it, and Show brings it back when the screen is opened again. The music state is
 * read from the audio service, and a toggle writes it to the store as well.
 */
#include "game/ui/SettingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/services/GameServices.h"

namespace lumbra {

void SettingPanel::OnAwake() {
    mMusic = Part("Music");
}

void SettingPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    SetEventListener(mMusic, [this] { ToggleMusic(); });
    SetEventListener(Part("Close"), [this] { HidePanel(); });
    SetEventListener(Part("ReportProblem"), [this] { ReportProblem(); });
}

void SettingPanel::Show() {
    UIPanelBase::Show();
    // Empty until ShowMessage has run once; up to then the label still holds its own text and
    // needs no restoring.
    if (!mAbout.empty()) {
        ShowMessage(mAbout);
    }
    ShowState(GetWorld().Get<GameServices>().Audio().AudioState());
    // Needed for the first opening too, when no ShowMessage call has scrolled the view.
    ScrollToTop();
}

void SettingPanel::ScrollToTop() {
    if (engine::GameObject* view = Part("Message/Scroll View")) {
        if (auto* scroll = view->GetComponent<engine::ScrollRect>()) {
            // Stops a scroll still in motion, which would otherwise carry the view away from the
            // top again.
            scroll->StopMovement();
            scroll->SetVerticalNormalizedPosition(1);
        }
    }
}

void SettingPanel::ShowMessage(const std::string& text) {
    if (engine::GameObject* content = Part("Message/Scroll View/Viewport/Content")) {
        if (auto* label = content->GetComponent<engine::Text>()) {
            // Only the first call saves the label; a later one would store a report message as the
            // text to restore.
            if (mAbout.empty()) {
                mAbout = label->GetText();
            }
            label->SetText(text);
        }
    }
    ScrollToTop();
}

void SettingPanel::ReportProblem() {
    const GameServices& services = GetWorld().Get<GameServices>();
    // The report is an optional hook; calling it while unset would fail, so the user gets a
    // message instead.
    if (!services.ReportProblem) {
        ShowMessage("Problem reports are not available in this build.");
        return;
    }
    // A failure to write the report ends as a log entry and a text on the screen, and does not
    // leave the click handler.
    try {
        const std::filesystem::path file = services.ReportProblem();
        ShowMessage(
            "A problem report was written to\n\n" + file.string() +
            "\n\nIt holds the recordings of this session and the previous one where there are, the log "
            "and the stored state, without secrets. Send it with a few words on what went wrong.");
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Problem report: ") + error.what());
        ShowMessage(std::string("The problem report could not be written:\n\n") + error.what());
    }
}

void SettingPanel::ShowState(int state) {
    if (mMusic == nullptr) {
        return;
    }
    if (engine::GameObject* on = mMusic->Find("On")) {
        // State 0 means sound on; any other value shows the "Off" part.
        on->SetActive(state == 0);
    }
    if (engine::GameObject* off = mMusic->Find("Off")) {
        off->SetActive(state != 0);
    }
}

void SettingPanel::ToggleMusic() {
    GameServices& services = GetWorld().Get<GameServices>();
    // Turns 0 into 1 and any other value into 0, so the stored value is one of these two.
    const int state = services.Audio().AudioState() == 0 ? 1 : 0;
    services.Store().SetInt("music", state);
    ShowState(state);
    services.Audio().SetAudioState(state);
}

}  // namespace lumbra
