#include "game/replay/ProblemReport.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/StorageError.h"

namespace lumbra {
namespace {

constexpr std::size_t kBlock = 512;

// `width - 1` octal digits and a NUL, as ustar wants; a value that does not fit is refused, not cut.
void PutOctal(char* field, std::size_t width, std::uint64_t value, std::string_view what) {
    field[width - 1] = '\0';
    for (std::size_t i = width - 1; i-- > 0; value >>= 3) {
        field[i] = static_cast<char>('0' + (value & 7));
    }
    if (value != 0) {
        throw engine::StorageError("problem report: " + std::string(what) + " is too large for the archive");
    }
}

// One member of a POSIX ustar archive: a header block, then the bytes padded to whole blocks.
void AppendMember(std::string& archive, std::string_view name, std::string_view bytes, std::int64_t mtime) {
    std::array<char, kBlock> header{};
    name.copy(header.data(), std::min<std::size_t>(name.size(), 99));
    PutOctal(&header[100], 8, 0600, name);
    PutOctal(&header[108], 8, 0, name);
    PutOctal(&header[116], 8, 0, name);
    PutOctal(&header[124], 12, bytes.size(), name);
    PutOctal(&header[136], 12, static_cast<std::uint64_t>(mtime < 0 ? 0 : mtime), name);
    std::fill(&header[148], &header[156], ' ');
    header[156] = '0';
    std::string_view("ustar").copy(&header[257], 5);
    header[263] = '0';
    header[264] = '0';
    unsigned sum = 0;
    for (char c : header) {
        sum += static_cast<unsigned char>(c);
    }
    PutOctal(&header[148], 7, sum, name);
    archive.append(header.data(), header.size());
    archive.append(bytes);
    archive.append((kBlock - bytes.size() % kBlock) % kBlock, '\0');
}

std::string StampText(std::int64_t nowMs) {
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &utc);
    return text.data();
}

}  // namespace

std::filesystem::path WriteProblemReport(const ProblemReportParts& parts) {
    const std::int64_t mtime = parts.nowMs / 1000;
    std::string archive;
    AppendMember(archive, "settings.json", SettingsText(parts.settings), mtime);
    AppendMember(archive, "state.json",
                 EntriesText(parts.store != nullptr ? parts.store->Entries()
                                                    : std::vector<engine::KeyValueStore::Entry>{}),
                 mtime);
    AppendMember(archive, "log.txt", parts.log, mtime);
    // Written as it goes and flushed per line: what is on disk is whole up to its last frame.
    for (const auto& [path, name] : {std::pair{&parts.recording, "session.rec"},
                                     std::pair{&parts.previousRecording, "previous-session.rec"}}) {
        if (*path) {
            // A recording that cannot be read costs the report that member, not the report.
            try {
                if (std::optional<std::string> recording = engine::ReadFileIfExists(**path)) {
                    AppendMember(archive, name, *recording, mtime);
                }
            } catch (const engine::FileError& error) {
                engine::Log::Warning(std::string("problem report: left out ") + name + ": " + error.what());
            }
        }
    }
    archive.append(2 * kBlock, '\0');
    const std::filesystem::path file = parts.dataDir / ("problem-report-" + StampText(parts.nowMs) + ".tar");
    engine::WriteFileAtomic(file, archive);
    engine::MakeOwnerOnlyFile(file);
    return file;
}

}  // namespace lumbra
