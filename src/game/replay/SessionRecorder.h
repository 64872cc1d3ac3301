#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/InputObserver.h"
#include "engine/core/WorldSubsystem.h"
#include "engine/web/WebSource.h"
#include "game/replay/ClaimTokenMask.h"
#include "game/replay/PlayerDigest.h"
#include "game/replay/SessionRecording.h"

namespace engine {
class KeyValueStore;
class WebClient;
class World;
}  // namespace engine

namespace lumbra {

// Writes the running session to a recording as it goes: the header at Start, then after every
// frame in which something happened (an input before it, a reply during it, a changed player
// state at a digest frame, real seconds other than the usual) one line, at least every ten seconds of frames,
// each flushed to the file at once, so a crash leaves every frame before it readable. Finish writes the end:
// the last inputs, the final player state and its digest.
class SessionRecorder : public engine::WorldSubsystem, engine::InputObserver, engine::WebObserver {
  public:
    // A line at least this often, so a cut recording still says how far the session ran.
    static constexpr std::int64_t kMostFramesWithoutLine = 600;

    explicit SessionRecorder(engine::World& world) : mWorld(world) {}
    ~SessionRecorder() override;

    // Opens `file` (owner-only, replacing it) and writes `header` with the store's entries as the
    // starting player state. Throws RecordingError naming the file when it cannot be written (the
    // header included: then nothing is recorded).
    void Start(const std::filesystem::path& file, RecordingHeader header, engine::KeyValueStore& store,
               engine::WebClient& client);
    // Past `bytes` the recorder writes no more frames: it ends the file with a note of the cut that
    // has no newline, which a reader takes for a cut-short last line and drops, replaying the frames
    // before it, and logs a warning. Set before Start; 0 (the default) sets no limit.
    void LimitSize(std::uintmax_t bytes) { mSizeLimit = bytes; }
    // Writes the end line and stops listening; again does nothing.
    void Finish();
    bool Recording() const { return mFile != nullptr; }

    void LateUpdate() override;

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void OnInput(const engine::InputRecord& input) override;
    void OnReply(std::uint64_t sequence, engine::WebMethod method, std::string_view url,
                 const engine::WebResponse& response) override;
    void Write(const std::string& line);
    void Cut();
    void Stop();

    engine::World& mWorld;
    std::unique_ptr<std::FILE, FileCloser> mFile;
    std::filesystem::path mPath;
    engine::KeyValueStore* mStore = nullptr;
    engine::WebClient* mClient = nullptr;
    std::optional<PlayerDigestWatch> mDigest;
    double mFrameSeconds = 0;
    RecordedFrame mFrame;
    std::int64_t mLastLineFrame = 0;
    ClaimTokenMask mClaimTokens;
    std::uintmax_t mSizeLimit = 0;
    std::uintmax_t mBytes = 0;
};

}  // namespace lumbra
