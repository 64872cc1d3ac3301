#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vrel {

// A bundle file that cannot be read as one: the message names the file and what was wrong.
class BundleFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct BundleEntry {
    std::string name;  // relative path with '/', as the asset is asked for
    std::string data;
};

// The ".mn" layout. A 43-byte header, then the entries, so a reader starts the data at byte 43:
//   0  "LMNB"            magic
//   4  u8   version      2 (1 is still read)
//   5  u32  entry count  little-endian
//   9  u64  data length  bytes after the header, exactly
//   17 version 2: u64 BundleChecksum of the data, then 18 zero bytes;
//      version 1: 16 bytes MD5 of the data, then 10 zero bytes
// Each entry: u16 name length, the name, u32 data length, the data.
struct BundleFile {
    static constexpr std::size_t kHeaderSize = 43;
    static constexpr std::uint8_t kVersion = 2;
    // Files packed before the cheaper check: their MD5 is still verified.
    static constexpr std::uint8_t kMd5Version = 1;
    static constexpr std::size_t kMaxNameLength = 1024;

    std::vector<BundleEntry> entries;

    const BundleEntry* Find(std::string_view pName) const;

    std::string Write() const;
    // Refuses a truncated, padded, forged or damaged file, an unsafe or repeated entry name.
    static BundleFile Read(std::string_view pBytes, std::string_view pWhere);
    static BundleFile ReadFile(const std::filesystem::path& pFile);
    // A name safe to resolve below a folder: relative, '/'-separated, no empty, "." or ".." part,
    // no backslash or control character.
    static bool IsSafeEntryName(std::string_view pName);
};

}  // namespace Vrel
