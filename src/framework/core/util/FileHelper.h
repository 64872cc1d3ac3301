#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Vrel {

// Name endings separated by '|', such as ".png|.jpg".
struct FilerPattern {
    explicit FilerPattern(std::string_view pPatterns);
    bool Contains(std::string_view pName) const;

    std::vector<std::string> mAllPattern;
    int mCount = 0;
};

class FileHelper {
  public:
    // Joined with "/", adding none after a part that already ends with one, nor after the last.
    static std::string CombinePath(std::initializer_list<std::string_view> pParts);
    // Copies the files directly in pSrc whose names match, keeping their names; a missing source
    // is logged. Existing targets are replaced only when pForce is set.
    static void CopyFileWithFormat(const std::filesystem::path& pSrc, const std::filesystem::path& pDest,
                                   const FilerPattern& pPattern, bool pForce);
    static void DelFileWithFormat(const std::filesystem::path& pSrc, const FilerPattern& pPattern);
};

}  // namespace Vrel
