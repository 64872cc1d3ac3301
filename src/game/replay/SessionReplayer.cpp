/*
 * Plays a recorded session back through a live world and reports whether the player state came out
 * the same. Start binds the recording, store and client; Run feeds in the inputs and frame times;
 * Finish builds the outcome. While Run advances the world, LateUpdate compares digests at
 * intervals and keeps the first difference for Finish. Start must come first, and the objects it
 * is given must outlive the replay, because only pointers to them are kept.
 */
#include "game/replay/SessionReplayer.h"

#include <memory>
#include <utility>

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/PointerInput.h"
#include "engine/web/ReplayWebSource.h"
#include "engine/web/WebClient.h"

namespace lumbra {

void SessionReplayer::Start(const Recording& recording, engine::KeyValueStore& store,
                            engine::WebClient& client) {
    mRecording = &recording;
    mStore = &store;
    mClient = &client;
    mDigest.emplace(store);
    mExpected = recording.header.playerDigest;
    std::vector<engine::RecordedReply> replies;
    for (const RecordedFrame& frame : recording.frames) {
        replies.insert(replies.end(), frame.replies.begin(), frame.replies.end());
    }
    engine::World& world = mWorld;
    // The callback captures the world rather than this replayer, so the source can ask for the
    // frame number for as long as the world lives.
    client.SetSource(std::make_unique<engine::ReplayWebSource>(
        std::move(replies), [&world] { return world.GetClock().FrameCount(); }));
    // A store that differs before any frame counts as frame 0, so test whether the optional is
    // set, not its value.
    if (mDigest->Current() != mExpected) {
        mFirstDifference = 0;
    }
}

// The inputs are applied in recorded order; a kind without a case has no effect.
void SessionReplayer::Inject(const std::vector<engine::InputRecord>& inputs) {
    for (const engine::InputRecord& input : inputs) {
        switch (input.kind) {
            case engine::InputKind::PointerDown:
                mWorld.Get<engine::PointerInput>().PointerDown(input.position);
                break;
            case engine::InputKind::PointerMove:
                mWorld.Get<engine::PointerInput>().PointerMove(input.position);
                break;
            case engine::InputKind::PointerUp:
                mWorld.Get<engine::PointerInput>().PointerUp(input.position);
                break;
            case engine::InputKind::Focus:
            case engine::InputKind::Blur:
                mWorld.SetFocused(input.kind == engine::InputKind::Focus);
                break;
            case engine::InputKind::Pause:
            case engine::InputKind::Resume:
                mWorld.SetPaused(input.kind == engine::InputKind::Pause);
                break;
            case engine::InputKind::Quit:
                mWorld.Quit();
                break;
            case engine::InputKind::Screen:
                mWorld.Get<engine::CanvasScaler>().SetScreen(input.position);
                break;
        }
    }
}

void SessionReplayer::Run(const std::function<void(engine::World&)>& onFrame, const ReplayView& view) {
    const Recording& recording = *mRecording;
    mLastFrame =
        recording.end ? recording.end->frame : (recording.frames.empty() ? 0 : recording.frames.back().frame);
    const std::int64_t last = mLastFrame;
    // A frame without an entry runs with the header's frame time and no inputs. Starting at frame
    // 1 with entries at 3 and 7 and the end at 10, that is frames 1, 2, 4 to 6 and 8 to 10. The
    // cursor moves only on an exact match, so entries must be in ascending order.
    std::size_t next = 0;
    for (std::int64_t frame = mWorld.GetClock().FrameCount() + 1; frame <= last && !mWorld.QuitRequested();
         ++frame) {
        double seconds = recording.header.frameSeconds;
        if (next < recording.frames.size() && recording.frames[next].frame == frame) {
            Inject(recording.frames[next].inputs);
            seconds = recording.frames[next].seconds;
            ++next;
        }
        // An injected Quit has to stop the replay here; the loop condition would notice it only
        // after one more frame had run and been counted.
        if (mWorld.QuitRequested()) {
            break;
        }
        mWorld.RunFrame(seconds);
        ++mFramesPlayed;
        if (onFrame) {
            onFrame(mWorld);
        }
        if (view && !view(seconds)) {
            // Closing the view on the last frame is not early: nothing was left to play, so the
            // final state can still be compared.
            mClosedEarly = frame < last;
            break;
        }
    }
    if (recording.end && !mClosedEarly) {
        Inject(recording.end->inputs);
    }
    mWorld.Quit();
}

void SessionReplayer::LateUpdate() {
    if (mRecording == nullptr) {
        return;
    }
    const std::int64_t frame = mWorld.GetClock().FrameCount();
    const auto& frames = mRecording->frames;
    // Entries without a digest leave the expectation alone, so it holds the latest digest recorded
    // up to this frame. This cursor is separate from the one in Run.
    while (mNextDigest < frames.size() && frames[mNextDigest].frame <= frame) {
        if (frames[mNextDigest].digest) {
            mExpected = *frames[mNextDigest].digest;
        }
        ++mNextDigest;
    }
    if (frame % kDigestEveryFrames != 0) {
        return;
    }
    mDigest->Refresh();
    if (!mFirstDifference && mDigest->Current() != mExpected) {
        mFirstDifference = frame;
    }
}

ReplayOutcome SessionReplayer::Finish() {
    ReplayOutcome outcome;
    outcome.framesPlayed = mFramesPlayed;
    outcome.firstDifference = mFirstDifference;
    if (auto* source = dynamic_cast<engine::ReplayWebSource*>(mClient->Source())) {
        outcome.strayRequests = source->Mismatches();
    }
    const Recording& recording = *mRecording;
    std::string summary = "replayed " + std::to_string(mFramesPlayed) + " frames";
    if (!recording.cutNote.empty()) {
        summary += " (" + recording.cutNote + ")";
    }
    outcome.closedEarly = mClosedEarly;
    if (mClosedEarly) {
        summary +=
            " of " + std::to_string(mLastFrame) +
            "; the replay window was closed before the end, so the final player state was not compared";
    } else if (recording.end) {
        // The digest is computed afresh from the store, because the watch was last refreshed at a
        // check frame and the state may have changed since.
        const std::string digest = PlayerStateDigest(mStore->Entries());
        outcome.finalStateMatches = digest == recording.end->digest;
        summary += outcome.finalStateMatches ? "; the final player state matches the recorded one"
                                             : "; the final player state differs from the recorded one";
    } else {
        outcome.finalStateMatches = !mFirstDifference;
        summary += "; the recording has no end, so its last complete frame stands for the final state";
    }
    if (mFirstDifference) {
        summary += "; the player state first differs in the check after frame " +
                   std::to_string(*mFirstDifference) + " (checked every " +
                   std::to_string(kDigestEveryFrames) + " frames)";
    }
    if (outcome.strayRequests > 0) {
        summary += "; " + std::to_string(outcome.strayRequests) + " requests were not the recorded ones";
    }
    outcome.summary = std::move(summary);
    return outcome;
}

}  // namespace lumbra
