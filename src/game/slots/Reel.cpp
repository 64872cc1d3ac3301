/*
 * Moves three cells down a loop of height TotalHeight and brings the drawn symbol to the pay line.
 * A full spin goes from StartRun through Accelerate, Run and Decelerate to Rest, with EndMove
 * starting each next phase; StopRun cuts in with Stopping, then StoppedWaiting. Each moving phase
 * is a tween whose progress MoveBy applies to the cells, and Wrap gives a cell a new symbol as it
 * returns to the top. ResultSymbol is read during those wraps, so the result must be known by
 * then.
 */
#include "game/slots/Reel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/services/GameServices.h"
#include "game/slots/Cell.h"

namespace lumbra {
namespace {

constexpr float kCellSpacing = Reel::TotalHeight / 3;

// How far the landing has gone after `t` of its `seconds`: an ease-out whose power makes it start
// at the run's speed, past the end by the bounce depth, then a smooth spring back onto it.
struct LandingCurve {
    float distance;
    double seconds;

    // The slope at t = 0 is far * power / main, which equals the run speed when power is runSpeed
    // * main / far; outside 1.5 to 4 the clamp gives that match up. At t = main both parts give
    // distance + kBounceDepth, so there is no jump, and s = 1 leaves exactly `distance`.
    float At(double t) const {
        // The bounce takes at most half the time, so `main` stays above zero for a positive
        // duration.
        const double bounce = std::min(Reel::kBounceSeconds, seconds / 2);
        const double main = seconds - bounce;
        const double far = distance + Reel::kBounceDepth;
        if (t < main) {
            const double runSpeed = Reel::TotalHeight / Reel::linerDeltaTime;
            const double power = std::clamp(runSpeed * main / far, 1.5, 4.0);
            return static_cast<float>(far * (1 - std::pow(1 - t / main, power)));
        }
        const double s = std::min(1.0, (t - main) / bounce);
        return static_cast<float>(distance + Reel::kBounceDepth * (1 - s * s * (3 - 2 * s)));
    }
};

void Call(const std::function<void()>& callback) {
    if (callback) {
        callback();
    }
}

}  // namespace

void Reel::Awake() {
    std::size_t found = 0;
    for (std::size_t i = 0; i < GetGameObject().ChildCount() && found < cells.size(); ++i) {
        if (auto* cell = GetGameObject().Child(i).GetComponent<Cell>()) {
            cell->CellId = static_cast<int>(found);
            cells[found++] = cell;
        }
    }
    if (found < cells.size()) {
        engine::Log::Error("Reel \"" + GetGameObject().Name() + "\": needs three cells, has " +
                           std::to_string(found));
    }
}

void Reel::OnDestroy() {
    mMove.Kill();
}

RandomSource& Reel::FillerRandom() const {
    return GetWorld().Get<GameServices>().Cosmetics();
}

void Reel::StartRun() {
    // Awake fills cells from the front, so a set last entry means all are there; MoveBy relies on
    // this and does not check.
    if (IsRunning() || cells.back() == nullptr) {
        return;
    }
    BeginMove(Phase::Accelerate, TotalHeight * accelerateRound, accelerateDeltaTime * accelerateRound,
              engine::Ease::InCubic, engine::kDefaultOvershoot);
}

void Reel::StopRun() {
    if (mPhase != Phase::Accelerate && mPhase != Phase::Run && mPhase != Phase::Decelerate) {
        return;
    }
    mMove.Kill();
    // On to the next whole loop, at least one full turn, so the pay-line cell wraps (and takes
    // the drawn symbol) before it lands.
    float distance = PayLineCell().GetTransform().LocalPosition().y + TotalHeight;
    // With the pay-line cell at 0.25 of TotalHeight the distance is 1.25 turns; at -0.25 it would
    // be 0.75, so a turn is added to make 1.75. Either way the cell ends a whole number of turns
    // from y = 0.
    if (distance < TotalHeight) {
        distance += TotalHeight;
    }
    BeginMove(Phase::Stopping, distance, stopTime, engine::Ease::OutBack, 0.9);
    // Counted from the stop, not from the landing. The delay has to outlast stopTime: once the
    // phase is Idle, EndMove takes its default branch and does not call OnLanded.
    Invoke(
        [this] {
            mPhase = Phase::Idle;
            Call(OnStopped);
        },
        kStopReportDelay);
}

void Reel::BeginMove(Phase phase, float distance, double seconds, engine::Ease ease, double overshoot) {
    mPhase = phase;
    moveState = phase == Phase::Accelerate ? 1 : (phase == Phase::Run ? 2 : 3);
    mProgress = 0;
    mPayLineWraps = 0;
    mMove = GetWorld()
                .Get<engine::TweenSystem>()
                .Float([this] { return mProgress; },
                       [this](float progress) {
                           // The tween gives the total distance so far, while the cells need the
                           // step since the last call. When OutBack swings back the step is
                           // negative and they move up.
                           MoveBy(progress - mProgress);
                           mProgress = progress;
                       },
                       distance, seconds, &GetGameObject())
                .SetEase(ease, overshoot)
                .OnComplete([this] { EndMove(); });
}

void Reel::BeginLanding(float distance) {
    mPhase = Phase::Decelerate;
    moveState = 3;
    mProgress = 0;
    mLandingTime = 0;
    mPayLineWraps = 0;
    mLandingDistance = distance;
    mLandingSeconds = decelerateSeconds;
    mMove = GetWorld()
                .Get<engine::TweenSystem>()
                .Float([this] { return mLandingTime; },
                       // Only `this` is captured: a larger capture would not fit in the callback's own
                       // storage and every landing would allocate.
                       [this](float time) {
                           mLandingTime = time;
                           const LandingCurve curve{mLandingDistance, mLandingSeconds};
                           const float progress = curve.At(time * curve.seconds);
                           MoveBy(progress - mProgress);
                           mProgress = progress;
                       },
                       1, decelerateSeconds, &GetGameObject())
                .SetEase(engine::Ease::Linear)
                .OnComplete([this] { EndMove(); });
}

void Reel::MoveBy(float distance) {
    // A landing runs kBounceDepth past its rest and springs back. Wrap only lifts cells, so one
    // that wrapped during that overshoot would end a whole TotalHeight too high; hence the
    // separate line.
    const float wrapLine = mPhase == Phase::Decelerate ? cellEdge - bounous : cellEdge;
    for (Cell* cell : cells) {
        cell->GetTransform().SetLocalPosition(cell->GetTransform().LocalPosition() -
                                              engine::Vec3{0, distance, 0});
        Wrap(*cell, wrapLine);
    }
}

void Reel::Wrap(Cell& cell, float wrapLine) {
    engine::Transform& transform = cell.GetTransform();
    // A loop, since one long frame can carry a cell through several turns and each pay-line wrap
    // must be counted.
    while (transform.LocalPosition().y < wrapLine) {
        transform.SetLocalPosition(transform.LocalPosition() + engine::Vec3{0, TotalHeight, 0});
        if (cell.CellId != kPayLineCell) {
            cell.SetRandomCode(FillerRandom());
        } else if (mPhase == Phase::Stopping) {
            cell.SetCode(ResultSymbol());
        } else if (mPhase == Phase::Decelerate) {
            ++mPayLineWraps;
            if (mPayLineWraps == 1) {
                Call(OnLanding);
            }
            // With a deccelerateRound of 2, the first wrap calls OnLanding and shows a filler, and
            // the second takes the result.
            if (mPayLineWraps == deccelerateRound) {
                cell.SetCode(ResultSymbol());
            } else {
                cell.SetRandomCode(FillerRandom());
            }
        } else {
            cell.SetRandomCode(FillerRandom());
        }
    }
}

// Rounds each cell to the nearest third of TotalHeight, so float error from many small steps does
// not build up: 0.34 of the height becomes one third.
void Reel::SnapCells() {
    for (Cell* cell : cells) {
        engine::Transform& transform = cell->GetTransform();
        const float y = transform.LocalPosition().y;
        transform.SetLocalPosition(
            transform.LocalPosition().WithY(std::round(y / kCellSpacing) * kCellSpacing));
    }
}

// Snaps first, so the next phase starts from exact places and OnLanded finds the cells already
// settled.
void Reel::EndMove() {
    SnapCells();
    switch (mPhase) {
        case Phase::Accelerate:
            BeginMove(Phase::Run, TotalHeight * normalMoveRound, linerDeltaTime * normalMoveRound,
                      engine::Ease::Linear, engine::kDefaultOvershoot);
            break;
        case Phase::Run:
            BeginLanding(TotalHeight * deccelerateRound);
            break;
        case Phase::Decelerate:
            mPhase = Phase::Rest;
            moveState = 0;
            Call(OnLanded);
            Invoke(
                [this] {
                    mPhase = Phase::Idle;
                    Call(OnStopped);
                },
                kRestTime);
            break;
        case Phase::Stopping:
            mPhase = Phase::StoppedWaiting;
            moveState = 0;
            Call(OnLanded);
            break;
        default:
            break;
    }
}

}  // namespace lumbra
