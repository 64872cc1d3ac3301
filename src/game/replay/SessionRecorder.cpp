/*
 * Writes a session to a file line by line: a header with the player's starting state, lines for
 * the frames that have something to tell, and an end line. Start opens the file and hooks the
 * recorder to the web client and the world. OnInput and OnReply then gather into one pending
 * frame, which LateUpdate writes and empties. An open mFile means that recording is on; after
 * Finish, a size cut or a failed write it is closed, and later frames are ignored.
 */
#include "game/replay/SessionRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/web/WebClient.h"

namespace lumbra {

SessionRecorder::~SessionRecorder() {
    // The world is going: only the client, which outlives it, still needs letting go.
    if (mClient != nullptr) {
        mClient->SetObserver(nullptr);
    }
}

void SessionRecorder::Start(const std::filesystem::path& file, RecordingHeader header,
                            engine::KeyValueStore& store, engine::WebClient& client) {
    // The mode given here counts only for a newly made file, so fchmod sets it again for one that
    // already existed.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw RecordingError("recording " + file.string() + " cannot be written: " + std::strerror(errno));
    }
    ::fchmod(fd, 0600);
    mFile.reset(::fdopen(fd, "w"));
    if (!mFile) {
        ::close(fd);
        throw RecordingError("recording " + file.string() + " cannot be written: " + std::strerror(errno));
    }
    mPath = file;
    mStore = &store;
    // The watch starts listening before the entries are read, and its digest goes into the header
    // beside them.
    mDigest.emplace(store);
    header.player = store.Entries();
    header.playerDigest = mDigest->Current();
    mFrameSeconds = header.frameSeconds;
    // A header that does not get written is a recording that did not start, not one that did and
    // went on listening to a session it cannot write.
    const std::string line = HeaderLine(header);
    // A limit of 0 means none.
    if (mSizeLimit != 0 && line.size() > mSizeLimit) {
        mFile.reset();
        throw RecordingError("recording " + file.string() +
                             " cannot be written: its header alone is past the " +
                             std::to_string(mSizeLimit) + " bytes it may take");
    }
    if (std::fwrite(line.data(), 1, line.size(), mFile.get()) != line.size() ||
        std::fflush(mFile.get()) != 0) {
        // Kept before the file is closed, since closing can change errno.
        const int error = errno;
        mFile.reset();
        throw RecordingError("recording " + file.string() + " cannot be written: " + std::strerror(error));
    }
    mBytes = line.size();
    mClient = &client;
    client.SetObserver(this);
    mWorld.SetInputObserver(this);
    // Input that comes before the first LateUpdate belongs to the coming frame.
    mFrame.frame = mWorld.GetClock().FrameCount() + 1;
    mLastLineFrame = mWorld.GetClock().FrameCount();
}

void SessionRecorder::OnInput(const engine::InputRecord& input) {
    mFrame.inputs.push_back(input);
}

void SessionRecorder::OnReply(std::uint64_t sequence, engine::WebMethod method, std::string_view url,
                              const engine::WebResponse& response) {
    engine::WebResponse kept = response;
    // Only the copy is masked; the response the game gets keeps its ids.
    kept.body = mClaimTokens.Masked(url, std::move(kept.body));
    mFrame.replies.push_back(
        {sequence, mWorld.GetClock().FrameCount(), method, std::string(url), std::move(kept)});
}

void SessionRecorder::LateUpdate() {
    if (!mFile) {
        return;
    }
    const engine::Clock& clock = mWorld.GetClock();
    mFrame.frame = clock.FrameCount();
    mFrame.seconds = clock.RealDeltaTime();
    // Refresh runs only on frames 60, 120 and so on; writes in between gather in the watch until
    // then.
    const bool changed = mFrame.frame % kDigestEveryFrames == 0 && mDigest->Refresh();
    if (changed) {
        mFrame.digest = mDigest->Current();
    }
    // A quiet frame gets no line. One is written for a new digest, input, a reply, a frame time
    // other than the header's, or when kMostFramesWithoutLine frames have passed since the last.
    if (changed || !mFrame.inputs.empty() || !mFrame.replies.empty() || mFrame.seconds != mFrameSeconds ||
        mFrame.frame - mLastLineFrame >= kMostFramesWithoutLine) {
        Write(FrameLine(mFrame, mFrameSeconds));
        mLastLineFrame = mFrame.frame;
    }
    // Emptied even when Write has just stopped the recording, so nothing is carried into the next
    // frame.
    mFrame.inputs.clear();
    mFrame.replies.clear();
    mFrame.digest.reset();
}

void SessionRecorder::Finish() {
    if (!mFile) {
        return;
    }
    RecordingEnd end;
    end.frame = mWorld.GetClock().FrameCount();
    // Input that came after the last LateUpdate has no frame line and goes into the end line.
    end.inputs = std::move(mFrame.inputs);
    // Replies that came after the last frame belong to no frame: the session never saw them.
    end.state = mStore->Entries();
    // Computed from the entries just read, not taken from the watch, whose digest may be up to a
    // refresh old.
    end.digest = PlayerStateDigest(end.state);
    Write(EndLine(end));
    Stop();
}

void SessionRecorder::Write(const std::string& line) {
    // Checked before writing, so a line is left out whole rather than cut short; one that exactly
    // reaches the limit still fits.
    if (mSizeLimit != 0 && mBytes + line.size() > mSizeLimit) {
        Cut();
        return;
    }
    mBytes += line.size();
    // The flush after each line leaves the earlier lines with the system if the process dies.
    if (std::fwrite(line.data(), 1, line.size(), mFile.get()) != line.size() ||
        std::fflush(mFile.get()) != 0) {
        engine::Log::Error("recording " + mPath.string() + " cannot be written (" + std::strerror(errno) +
                           "); the session goes on unrecorded");
        Stop();
    }
}

void SessionRecorder::Cut() {
    const std::string note = "{\"cut\": " + std::to_string(mWorld.GetClock().FrameCount()) +
                             ", \"reason\": \"the recording reached its size limit of " +
                             std::to_string(mSizeLimit) + " bytes\"}";
    // Written directly, because going through Write would meet the limit again and call Cut
    // without end.
    std::fwrite(note.data(), 1, note.size(), mFile.get());
    engine::Log::Warning("recording " + mPath.string() + " reached its size limit of " +
                         std::to_string(mSizeLimit) + " bytes at frame " +
                         std::to_string(mWorld.GetClock().FrameCount()) +
                         "; the rest of the session is not recorded");
    Stop();
}

// Closing the file is what makes LateUpdate and Finish return early. Finish can get here a second
// time after its Write has stopped the recording, so each step must bear repeating.
void SessionRecorder::Stop() {
    mFile.reset();
    if (mClient != nullptr) {
        mClient->SetObserver(nullptr);
        mClient = nullptr;
    }
    mWorld.SetInputObserver(nullptr);
}

}  // namespace lumbra
