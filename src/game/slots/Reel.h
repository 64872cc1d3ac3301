#pragma once

#include <array>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"
#include "game/reward/RewardTypes.h"

namespace lumbra {

class Cell;
class RandomSource;

// One reel of three cells 150 units apart in a 450-unit loop, the pay line at height 0. A run has
// four phases (accelerate, run, decelerate, rest) that move every cell straight down; a cell that
// falls below the wrap line moves up by the loop's height with a new symbol, and the pay-line
// cell's last wrap while decelerating brings the drawn symbol, which then lands on the pay line.
class Reel : public engine::Behaviour {
  public:
    static constexpr float TotalHeight = 450;
    static constexpr float cellEdge = -225;
    static constexpr float bounous = 16;
    static constexpr int accelerateRound = 1;
    static constexpr int normalMoveRound = 6;
    static constexpr int deccelerateRound = 2;
    static constexpr double accelerateDeltaTime = 0.6;
    static constexpr double linerDeltaTime = 0.15;
    static constexpr double deccelerateDeltaTime = 0.6;
    static constexpr double stopTime = 0.5;
    static constexpr double kRestTime = 0.5;
    static constexpr double kStopReportDelay = 0.7;
    static constexpr int kPayLineCell = 1;
    // The landing's overshoot: the symbols run this far past the pay line and spring back in
    // kBounceSeconds, at the end of the decelerate phase.
    static constexpr float kBounceDepth = 18;
    static constexpr double kBounceSeconds = 0.16;

    using engine::Behaviour::Behaviour;

    int ReelId = 0;
    int moveState = 0;  // 0 at rest, 1 accelerating, 2 running, 3 decelerating (or stopping early)
    std::array<Cell*, 3> cells{};
    // The decelerate phase's length. The panel shortens it for the earlier reels so that they
    // land one after another while the last keeps the full time.
    double decelerateSeconds = deccelerateDeltaTime * deccelerateRound;

    // The drawn symbol of this reel's pay line, asked for when it is needed.
    std::function<CellCode()> ResultSymbol;
    // The pay-line cell's first wrap while decelerating: the reel starts to land.
    std::function<void()> OnLanding;
    // The move has ended (the reel plays "slot_stop" here).
    std::function<void()> OnLanded;
    // The reel has come to rest and reports its stop.
    std::function<void()> OnStopped;

    void Awake() override;
    void OnDestroy() override;

    void StartRun();
    // Ends the run early: every cell moves on to the next whole loop and the pay line lands on the
    // drawn symbol. Nothing happens when the reel is not running.
    void StopRun();
    bool IsRunning() const { return mPhase != Phase::Idle; }
    Cell& PayLineCell() const { return *cells[kPayLineCell]; }

  private:
    enum class Phase { Idle, Accelerate, Run, Decelerate, Rest, Stopping, StoppedWaiting };

    void BeginMove(Phase phase, float distance, double seconds, engine::Ease ease, double overshoot);
    // The decelerate phase: a slowing move (continuous with the run's speed) that overshoots the
    // pay line and springs back onto it.
    void BeginLanding(float distance);
    void MoveBy(float distance);
    void Wrap(Cell& cell, float wrapLine);
    void EndMove();
    void SnapCells();
    RandomSource& FillerRandom() const;

    Phase mPhase = Phase::Idle;
    engine::Tween mMove;
    float mProgress = 0;
    float mLandingTime = 0;  // 0..1 through the landing, eased by LandingCurve
    float mLandingDistance = 0;
    double mLandingSeconds = 0;
    int mPayLineWraps = 0;
};

}  // namespace lumbra
