#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/InputObserver.h"
#include "engine/core/Math.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/web/ReplayWebSource.h"

namespace lumbra {

// A recording cannot be read: the text names the file, the line and, past the header, the frame.
class RecordingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The session's settings as a recording keeps them: everything but the secrets.
struct RecordedSettings {
    std::string appId;
    // The attribution SDK's developer key ships inside every build: not a secret.
    std::string attributionKey;
    std::string attributionConversionData;
    std::string socialLoginAppId;
    std::string serviceUrl;
    std::string sandboxUrl;
    std::string webLoginUrl;
    std::string deepLinkUrl;
    std::string statisticsUrl;
};

struct RecordingHeader {
    static constexpr const char* kFormat = "lumbra-recording";
    // 2: the screen the canvas was fitted to, in the header and as an input when it changed.
    // 3: the player-state digest is the sum of the entries' digests, not a digest of them in order.
    static constexpr int kVersion = 3;

    int version = kVersion;
    std::string build;
    std::optional<std::uint64_t> seed;
    bool autoplay = false;
    bool declineAds = false;
    // The wall clock at the start; while recording, the game's now is this plus the frames' real seconds.
    std::int64_t startMs = 0;
    // Frames the recording does not list ran with this many real seconds and nothing happened.
    double frameSeconds = 0;
    // The screen (the window's drawing area, in pixels) the canvas was fitted to when the session
    // began: a pointer position in canvas units means the same only on the same canvas. Headless,
    // the reference canvas's own size.
    engine::Vec2 screen{720, 1280};
    RecordedSettings settings;
    // The digest of the shipped tables (the service's, and the last applied, are player state).
    std::string tablesDigest;
    // The player store as the session found it, secrets left out.
    std::vector<engine::KeyValueStore::Entry> player;
    std::string playerDigest;
};

// What happened in one frame: the inputs that reached the world before it began, the real
// seconds it was given, the replies that arrived during it, and the player state's digest after
// it when that changed.
struct RecordedFrame {
    std::int64_t frame = 0;
    double seconds = 0;
    std::vector<engine::InputRecord> inputs;
    std::vector<engine::RecordedReply> replies;
    std::optional<std::string> digest;
};

struct RecordingEnd {
    std::int64_t frame = 0;
    // What arrived after the last frame (the quit that ended the session).
    std::vector<engine::InputRecord> inputs;
    std::string digest;
    std::vector<engine::KeyValueStore::Entry> state;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    // Absent when the session did not end cleanly (a crash, a kill): then `frames` holds every
    // frame written in full and `cutNote` says where reading stopped.
    std::optional<RecordingEnd> end;
    std::string cutNote;
};

// Reads a whole recording. A header of another format or version, or any malformed line before
// the last, raises RecordingError naming the file, the line and the frame; a last line cut short
// is dropped (and noted) so a crashed session replays up to its last complete frame.
Recording ReadRecording(const std::filesystem::path& file);

// The lines of the format (one JSON object each); ReadRecording parses what these write.
std::string HeaderLine(const RecordingHeader& header);
std::string FrameLine(const RecordedFrame& frame, double defaultSeconds);
std::string EndLine(const RecordingEnd& end);
// Parts of those lines on their own, for a problem report.
std::string EntriesText(const std::vector<engine::KeyValueStore::Entry>& entries);
std::string SettingsText(const RecordedSettings& settings);

}  // namespace lumbra
