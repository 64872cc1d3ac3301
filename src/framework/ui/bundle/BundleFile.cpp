/*
 * Turns a list of named byte strings into one bundle image and back. Write lays the entries end to
 * end first, because the header in front needs their total length and checksum. Read works from
 * the outside in: header fields, then length, then digest, and only then the entries, each bounded
 * before it is touched. ReadFile loads the whole file and hands it to Read, and all refusals while
 * reading leave as BundleFormatError.
 */
#include "framework/ui/bundle/BundleFile.h"

#include <array>
#include <fstream>
#include <set>

#include "framework/core/tool/AlgorTool.h"
#include "framework/ui/bundle/BundleChecksum.h"

namespace Vrel {
namespace {

constexpr std::string_view kBundleMagic = "LMNB";
constexpr std::size_t kBundleDigestAt = 17;
constexpr std::size_t kMd5ReservedAt = 33;
constexpr std::size_t kChecksumReservedAt = 25;

// Lowest byte first: 300 in two bytes becomes 0x2c, 0x01. Bits above the field are dropped without
// notice, so Write limits name and data sizes before storing them.
void PutBundleLe(std::string& pOut, std::uint64_t pValue, int pBytes) {
    for (int i = 0; i < pBytes; ++i) {
        pOut += static_cast<char>((pValue >> (8 * i)) & 0xff);
    }
}

// Does no bounds check of its own; callers make sure the field lies inside pBytes. The unsigned
// cast stops a byte such as 0xc8 from setting all the higher bits.
std::uint64_t GetBundleLe(std::string_view pBytes, std::size_t pAt, int pBytesCount) {
    std::uint64_t value = 0;
    for (int i = 0; i < pBytesCount; ++i) {
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(pBytes[pAt + i])) << (8 * i);
    }
    return value;
}

// The header of a version 1 file holds raw bytes, while the tool's result is read here as hex
// text, so each pair of digits becomes one byte: "7f" gives 0x7f.
std::string RawMd5(std::string_view pData) {
    const std::string hex = AlgorTool::Md5(pData);
    std::string raw;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        raw += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return raw;
}

[[noreturn]] void RefuseBundle(std::string_view pWhere, const std::string& pWhat) {
    throw BundleFormatError("bundle " + std::string(pWhere) + ": " + pWhat);
}

}  // namespace

// Linear scan with an exact, case-sensitive match. The pointer goes into entries, so it is lost
// when that vector is changed or destroyed; null means no such name.
const BundleEntry* BundleFile::Find(std::string_view pName) const {
    for (const BundleEntry& entry : entries) {
        if (entry.name == pName) {
            return &entry;
        }
    }
    return nullptr;
}

// Checks the name part by part between slashes. "ui/main.json" passes; "/ui", "ui//main" and "ui/"
// fail, the last two because a part is empty. Bytes from 0x80 up are accepted, so UTF-8 names
// work.
bool BundleFile::IsSafeEntryName(std::string_view pName) {
    if (pName.empty() || pName.size() > kMaxNameLength || pName.front() == '/') {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = pName.find('/', start);
        const std::string_view part =
            pName.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        for (const char c : part) {
            if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f) {
                return false;
            }
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

std::string BundleFile::Write() const {
    std::string data;
    for (const BundleEntry& entry : entries) {
        if (!IsSafeEntryName(entry.name)) {
            throw BundleFormatError("bundle entry name '" + entry.name + "' is not a safe relative path");
        }
        // The name check above caps the length at 1024, so it fits the two-byte field.
        PutBundleLe(data, entry.name.size(), 2);
        data += entry.name;
        if (entry.data.size() > 0xffffffffULL) {
            throw BundleFormatError("bundle entry '" + entry.name + "' is larger than 4 GB");
        }
        PutBundleLe(data, entry.data.size(), 4);
        data += entry.data;
    }
    std::string out(kBundleMagic);
    PutBundleLe(out, kVersion, 1);
    PutBundleLe(out, entries.size(), 4);
    PutBundleLe(out, data.size(), 8);
    // The checksum covers the entries only; the header fields are checked one by one in Read.
    PutBundleLe(out, BundleChecksum(data), 8);
    // 43 - 25 = 18 zero bytes fill the header up to where the data starts.
    out.append(kHeaderSize - kChecksumReservedAt, '\0');
    out += data;
    return out;
}

// pWhere is used only in error messages. The size check must come first, since the header fields
// below are read at fixed offsets.
BundleFile BundleFile::Read(std::string_view pBytes, std::string_view pWhere) {
    if (pBytes.size() < kHeaderSize) {
        RefuseBundle(pWhere, "truncated header (" + std::to_string(pBytes.size()) + " of " +
                                 std::to_string(kHeaderSize) + " bytes)");
    }
    if (pBytes.substr(0, kBundleMagic.size()) != kBundleMagic) {
        RefuseBundle(pWhere, "not a bundle file (bad magic)");
    }
    const auto version = static_cast<unsigned char>(pBytes[4]);
    if (version != kVersion && version != kMd5Version) {
        RefuseBundle(pWhere, "unknown version " + std::to_string(version));
    }
    // The two versions differ in digest size: eight bytes end at 25, sixteen end at 33. The rest
    // of the header must be zero.
    const std::size_t reservedAt = version == kVersion ? kChecksumReservedAt : kMd5ReservedAt;
    for (std::size_t i = reservedAt; i < kHeaderSize; ++i) {
        if (pBytes[i] != '\0') {
            RefuseBundle(pWhere, "reserved header byte " + std::to_string(i) + " is not zero");
        }
    }
    const std::uint64_t count = GetBundleLe(pBytes, 5, 4);
    const std::uint64_t length = GetBundleLe(pBytes, 9, 8);
    const std::string_view data = pBytes.substr(kHeaderSize);
    // Compared for equality, so both missing and extra bytes are refused.
    if (length != data.size()) {
        RefuseBundle(pWhere, "data length " + std::to_string(data.size()) + " differs from the header's " +
                                 std::to_string(length) + " (truncated or padded)");
    }
    const bool intact = version == kVersion ? BundleChecksum(data) == GetBundleLe(pBytes, kBundleDigestAt, 8)
                                            : RawMd5(data) == pBytes.substr(kBundleDigestAt,
                                                                            kMd5ReservedAt - kBundleDigestAt);
    if (!intact) {
        RefuseBundle(pWhere, "data digest does not match the header (damaged or forged)");
    }
    BundleFile file;
    std::set<std::string, std::less<>> seen;
    std::size_t at = 0;
    for (std::uint64_t index = 0; index < count; ++index) {
        const std::string where =
            "entry " + std::to_string(index) + " at byte " + std::to_string(kHeaderSize + at);
        // Each check keeps at no larger than data.size(), so this subtraction cannot wrap below
        // zero. It also ends the loop early when the header's count is larger than the entries
        // present. An entry "a.txt" with 3 bytes of data takes 2 + 5 + 4 + 3 = 14 bytes.
        if (data.size() - at < 2) {
            RefuseBundle(pWhere, where + ": truncated name length");
        }
        const std::size_t nameLength = GetBundleLe(data, at, 2);
        at += 2;
        if (data.size() - at < nameLength) {
            RefuseBundle(pWhere, where + ": truncated name");
        }
        std::string name(data.substr(at, nameLength));
        at += nameLength;
        if (!IsSafeEntryName(name)) {
            RefuseBundle(pWhere, where + ": unsafe name '" + name + "'");
        }
        // The set takes a copy, because the name itself is moved into the entry below.
        if (!seen.insert(name).second) {
            RefuseBundle(pWhere, where + ": repeated name '" + name + "'");
        }
        if (data.size() - at < 4) {
            RefuseBundle(pWhere, where + ": truncated data length");
        }
        const std::uint64_t size = GetBundleLe(data, at, 4);
        at += 4;
        if (data.size() - at < size) {
            RefuseBundle(pWhere, where + ": truncated data");
        }
        file.entries.push_back({std::move(name), std::string(data.substr(at, size))});
        at += size;
    }
    // Bytes left here mean the header's count is smaller than the data it describes.
    if (at != data.size()) {
        RefuseBundle(pWhere, std::to_string(data.size() - at) + " bytes after the last entry");
    }
    return file;
}

BundleFile BundleFile::ReadFile(const std::filesystem::path& pFile) {
    std::ifstream in(pFile, std::ios::binary | std::ios::ate);
    if (!in) {
        RefuseBundle(pFile.string(), "cannot be opened");
    }
    // Read in one piece at the size the file has, not through a growing stream buffer.
    const std::streamoff size = in.tellg();
    // The file was opened at its end, so the position is its size; a failed tellg gives -1, which
    // must not reach the cast below.
    if (size < 0) {
        RefuseBundle(pFile.string(), "size cannot be read");
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    if (in.gcount() != size || in.bad()) {
        RefuseBundle(pFile.string(), "read failed (" + std::to_string(in.gcount()) + " of " +
                                         std::to_string(size) + " bytes)");
    }
    return Read(bytes, pFile.string());
}

}  // namespace Vrel
