/*
 * Joins path parts and copies or deletes the files of one folder, chosen by how their names end. A
 * FilerPattern splits its text once, and the copy and delete calls then ask it about each regular
 * file they list. Subfolders are not entered.
 */
#include "framework/core/util/FileHelper.h"

#include <system_error>

#include "framework/core/log/TLogger.h"

namespace fs = std::filesystem;

namespace Vrel {

FilerPattern::FilerPattern(std::string_view pPatterns) {
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = pPatterns.find('|', start);
        // When no bar is left, the npos length takes the rest of the text. ".png|.jpg" gives two
        // entries, and an empty text still gives one empty entry, so mCount is at least 1.
        mAllPattern.emplace_back(pPatterns.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    mCount = static_cast<int>(mAllPattern.size());
}

bool FilerPattern::Contains(std::string_view pName) const {
    for (const std::string& pattern : mAllPattern) {
        // Every name ends with the empty string, so without this check ".png|" would match all
        // files.
        if (!pattern.empty() && pName.ends_with(pattern)) {
            return true;
        }
    }
    return false;
}

std::string FileHelper::CombinePath(std::initializer_list<std::string_view> pParts) {
    std::string out;
    std::size_t index = 0;
    for (std::string_view part : pParts) {
        out.append(part);
        if (++index < pParts.size() && !part.ends_with('/')) {
            out.push_back('/');
        }
    }
    return out;
}

void FileHelper::CopyFileWithFormat(const fs::path& pSrc, const fs::path& pDest, const FilerPattern& pPattern,
                                    bool pForce) {
    std::error_code error;
    if (!fs::is_directory(pSrc, error)) {
        TLogger::Error("Can Not Found " + pSrc.string());
        return;
    }
    fs::create_directories(pDest, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(pSrc, error)) {
        if (!entry.is_regular_file(error) || !pPattern.Contains(entry.path().filename().string())) {
            continue;
        }
        const auto options = pForce ? fs::copy_options::overwrite_existing : fs::copy_options::skip_existing;
        // copy_file also returns false when skip_existing leaves a target alone, so only a false
        // result with an error set is logged.
        if (!fs::copy_file(entry.path(), pDest / entry.path().filename(), options, error) && error) {
            TLogger::Error("Can Not Copy " + entry.path().string() + ": " + error.message());
        }
    }
}

void FileHelper::DelFileWithFormat(const fs::path& pSrc, const FilerPattern& pPattern) {
    std::error_code error;
    if (!fs::is_directory(pSrc, error)) {
        return;
    }
    // Matches are gathered first because removing entries during the walk could affect what the
    // iterator still reports.
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : fs::directory_iterator(pSrc, error)) {
        if (entry.is_regular_file(error) && pPattern.Contains(entry.path().filename().string())) {
            doomed.push_back(entry.path());
        }
    }
    for (const fs::path& path : doomed) {
        fs::remove(path, error);
    }
}

}  // namespace Vrel
