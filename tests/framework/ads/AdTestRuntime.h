#pragma once

#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/World.h"
#include "framework/ads/AdRuntimeBase.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel::testing {

// A runtime whose instances do what the test lines up: each load answers the next queued
// outcome (failing once the queue is empty) on the spot, and each show starts, starts nothing
// or throws as the runtime's show mode says. Load times are recorded in game seconds.
class AdTestRuntime : public AdRuntimeBase {
  public:
    enum class ShowMode { Start, StartNothing, Throw };
    std::deque<bool> loadOutcomes;
    std::vector<double> loadTimes;
    ShowMode showMode = ShowMode::Start;
    int shows = 0;
    int inits = 0;
    bool failInit = false;

    void OnInit() override {
        ++inits;
        if (failInit) {
            OnInitError();
        } else {
            OnInitSuccess();
        }
    }
    Provider VideoProvider() override {
        return [] { return std::make_unique<Inst>(); };
    }
    Provider FullProvider() override {
        return [] { return std::make_unique<Inst>(); };
    }

  private:
    class Inst final : public AdInst {
      public:
        void Load() override {
            auto& owner = static_cast<AdTestRuntime&>(*mRuntime);
            owner.loadTimes.push_back(LumbraApp::World()->GetClock().Time());
            bool ok = false;
            if (!owner.loadOutcomes.empty()) {
                ok = owner.loadOutcomes.front();
                owner.loadOutcomes.pop_front();
            }
            if (ok) {
                owner.OnAdLoadSuccess(id);
            } else {
                owner.OnAdLoadFailed(id);
            }
        }
        bool Show() override {
            auto& owner = static_cast<AdTestRuntime&>(*mRuntime);
            ++owner.shows;
            switch (owner.showMode) {
                case ShowMode::Start:
                    return true;
                case ShowMode::StartNothing:
                    return false;
                case ShowMode::Throw:
                    throw std::runtime_error("player broke");
            }
            return true;
        }
    };
};

}  // namespace Vrel::testing
