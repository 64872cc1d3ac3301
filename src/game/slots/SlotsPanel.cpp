/*
 * Connects the reels and the two buttons to the spin's logic and plays the run on screen. OnAwake
 * collects the reels, sets their landing times and adds the show on top; InitEventListener then
 * gives the reels their callbacks. StartSpin and EndSpin are called by SlotsManager, while
 * StopSpin comes straight from the stop button. The reels ask for their symbols and report their
 * stops through the callbacks, so they know neither the manager nor the reward code.
 */
#include "game/slots/SlotsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "game/reward/GameRewardManager.h"
#include "game/services/GameServices.h"
#include "game/slots/Cell.h"
#include "game/slots/Reel.h"
#include "game/slots/SlotsFeel.h"
#include "game/slots/SlotsManager.h"

namespace lumbra {

void SlotsPanel::OnAwake() {
    if (engine::GameObject* container = Part("Reels")) {
        for (const auto& child : container->Children()) {
            if (auto* reel = child->GetComponent<Reel>()) {
                // The id is the reel's position among the reels found, and it later selects its
                // drawn symbol, so the order of the children decides which reel shows which
                // result.
                reel->ReelId = static_cast<int>(reels.size());
                reels.push_back(reel);
            }
        }
    }
    for (Reel* reel : reels) {
        // The number of reels that land after this one. With three reels it is 2, 1 and 0, which
        // cuts the 1.2 s decelerate phase to 0.8, 1.0 and 1.2 s.
        const auto later = static_cast<double>(reels.size() - 1 - static_cast<std::size_t>(reel->ReelId));
        reel->decelerateSeconds -= kLandingStagger * later;
    }
    engine::GameObject* spinObject = Part("Spin");
    engine::GameObject* stopObject = Part("Stop");
    spin = spinObject != nullptr ? spinObject->GetComponent<engine::Button>() : nullptr;
    stop = stopObject != nullptr ? stopObject->GetComponent<engine::Button>() : nullptr;
    if (stopObject != nullptr) {
        stopObject->SetActive(false);
    }
    // The show around a spin lies over the reels and buttons, so it comes last among the children.
    try {
        engine::GameObject& feel = GetWorld().Instantiate(
            GetWorld().Get<engine::Resources>().LoadTemplate("Objects/SlotsFeel"), &GetGameObject());
        mFeel = feel.GetComponent<SlotsFeel>();
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("SlotsPanel: the spin's show is missing: ") + error.what());
    }
    if (mFeel != nullptr && spinObject != nullptr) {
        mFeel->BindSpin(*spinObject);
    }
}

void SlotsPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    SetEventListener(Part("Spin"), [this] {
        if (auto* manager = GetGameObject().GetComponent<SlotsManager>()) {
            manager->StartSpin();
        }
    });
    SetEventListener(Part("Stop"), [this] { StopSpin(); });
    for (Reel* reel : reels) {
        // The result is read when the reel asks for it, not when the callback is set, so one
        // callback serves each new draw. The draw has to be finished before the reels run, and
        // at() throws if it holds fewer symbols than there are reels.
        reel->ResultSymbol = [id = static_cast<std::size_t>(reel->ReelId)] {
            return GameRewardManager::Instance().SlotsResult.CodeList.at(id);
        };
        // The first reel to begin landing disables the stop button for the whole machine.
        reel->OnLanding = [this] { SetStopEnable(false); };
        reel->OnLanded = [this] { GetWorld().Get<GameServices>().Audio().PlaySound("slot_stop", false); };
        reel->OnStopped = [this] {
            if (auto* manager = GetGameObject().GetComponent<SlotsManager>()) {
                manager->OnReelStop();
            }
        };
        // The remainder reuses the three resting columns if the screen has more reels than that.
        const auto& resting = kRestingCells[static_cast<std::size_t>(reel->ReelId) % kRestingCells.size()];
        for (std::size_t i = 0; i < reel->cells.size(); ++i) {
            if (reel->cells[i] != nullptr) {
                reel->cells[i]->SetCode(resting[i]);
            }
        }
    }
}

void SlotsPanel::StartSpin() {
    SetSpinEnable(false);
    // This sound plays through the run; SlotsManager stops it by the same name when the last reel
    // has stopped.
    GetWorld().Get<GameServices>().Audio().PlaySound("slot_slot", false);
    for (std::size_t i = 0; i < reels.size(); ++i) {
        Reel* reel = reels[i];
        if (i == 0) {
            reel->StartRun();
        } else {
            // With the default interval of 0.05 s, three reels start at 0, 0.05 and 0.1 s.
            Invoke([reel] { reel->StartRun(); }, runInterval * static_cast<double>(i));
        }
    }
    // By 0.8 s three reels have all been started, so a press on the stop button does not come
    // before a reel's start.
    Invoke(
        [this] {
            if (spin != nullptr) {
                spin->GetGameObject().SetActive(false);
            }
            if (stop != nullptr) {
                stop->GetGameObject().SetActive(true);
            }
            SetStopEnable(true);
        },
        kStopShownAfter);
}

void SlotsPanel::StopSpin() {
    GetWorld().Get<GameServices>().Audio().PlaySound("spin", false);
    SetStopEnable(false);
    for (std::size_t i = 0; i < reels.size(); ++i) {
        Reel* reel = reels[i];
        if (i == 0) {
            reel->StopRun();
        } else {
            // The stops are spread by 0.1 s per reel. A reel that has already come to rest by then
            // ignores the call.
            Invoke([reel] { reel->StopRun(); }, stopInterval * static_cast<double>(i));
        }
    }
}

// Swaps the buttons back and undoes the disabling done in StartSpin, so both have to stay paired.
void SlotsPanel::EndSpin() {
    if (stop != nullptr) {
        stop->GetGameObject().SetActive(false);
    }
    if (spin != nullptr) {
        spin->GetGameObject().SetActive(true);
    }
    SetSpinEnable(true);
}

void SlotsPanel::SetSpinEnable(bool enable) {
    if (spin != nullptr) {
        spin->SetInteractable(enable);
    }
}

void SlotsPanel::SetStopEnable(bool enable) {
    if (stop != nullptr) {
        stop->SetInteractable(enable);
    }
}

}  // namespace lumbra
