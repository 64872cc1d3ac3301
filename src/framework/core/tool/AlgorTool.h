#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace Vrel {

// Text encodings a digest may be taken in.
enum class TextEncoding {
    UTF8,
    Unicode,  // UTF-16, little-endian, no byte-order mark
    ASCII,    // characters past U+007F become '?'
};

// Digests and Base64 as text. Stateless, safe on any thread.
class AlgorTool {
  public:
    // Lower-case hexadecimal digests.
    static std::string Md5(std::string_view source);
    // Raises std::runtime_error "MD5File Fail。 ERROR:" followed by what went wrong (naming the file).
    static std::string MD5File(const std::filesystem::path& file);
    // Every text converts, so this only fails as the digest itself does (raising, never handing an
    // error text back as if it were a digest).
    static std::string Sha1(std::string_view content, TextEncoding encode = TextEncoding::UTF8);

    static std::string EncodeBase64(std::string_view pCode);
    static std::string EncodeBase64(std::span<const std::uint8_t> pBytes);
    // Standard Base64 to text (read as UTF-8). Malformed Base64 raises std::invalid_argument
    // naming what was wrong and where; the byte form takes the Base64 text as bytes.
    static std::string DecodeBase64(std::string_view pCode);
    static std::string DecodeBase64(std::span<const std::uint8_t> pBytes);
};

}  // namespace Vrel
