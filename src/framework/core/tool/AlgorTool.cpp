/*
 * Turns text and files into MD5 or SHA-1 hex and converts Base64 both ways. The engine does the
 * hashing and coding; this code prepares the bytes, reads files in chunks and turns failures into
 * exceptions. Sha1 first re-encodes its text through EncodedFor, so the digest depends on the
 * encoding chosen.
 */
#include "framework/core/tool/AlgorTool.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"
#include "framework/core/tool/Utf8Text.h"

namespace Vrel {
namespace {

std::string EncodedFor(std::string_view pContent, TextEncoding pEncode) {
    switch (pEncode) {
        case TextEncoding::UTF8:
            return std::string(pContent);
        case TextEncoding::Unicode: {
            std::string bytes;
            // Low byte first whatever the machine's byte order: U+4E2D becomes 2D 4E.
            for (const char16_t unit : ToUtf16(pContent)) {
                bytes.push_back(static_cast<char>(unit & 0xFF));
                bytes.push_back(static_cast<char>(unit >> 8));
            }
            return bytes;
        }
        case TextEncoding::ASCII: {
            std::string bytes;
            for (const char16_t unit : ToUtf16(pContent)) {
                // A surrogate pair is two characters, so two question marks, as the platform has it.
                bytes.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
            }
            return bytes;
        }
    }
    // Reached only by a value cast from outside the enum, since each named encoding returns above.
    throw std::invalid_argument("AlgorTool.Sha1: unknown text encoding");
}

}  // namespace

std::string AlgorTool::Md5(std::string_view source) {
    return engine::Md5Hex(source);
}

std::string AlgorTool::MD5File(const std::filesystem::path& file) {
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
        }
        engine::Hasher hasher(engine::DigestAlgorithm::Md5);
        char buffer[64 * 1024];
        // The last chunk is usually short, which fails read() while gcount() still counts its
        // bytes: 100 KiB arrives as 65536 and then 36864. An empty file skips the loop and gets
        // the digest of no bytes.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            hasher.Update(std::string_view(buffer, static_cast<std::size_t>(in.gcount())));
        }
        // Reaching the end of the file also ends the loop, so badbit is what tells a read error
        // apart.
        if (in.bad()) {
            throw std::runtime_error("cannot read " + file.string());
        }
        return engine::HexEncode(hasher.Finish());
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("MD5File Fail。 ERROR:") + error.what());
    }
}

std::string AlgorTool::Sha1(std::string_view content, TextEncoding encode) {
    return engine::Sha1Hex(EncodedFor(content, encode));
}

std::string AlgorTool::EncodeBase64(std::string_view pCode) {
    return engine::Base64Encode(pCode);
}

std::string AlgorTool::EncodeBase64(std::span<const std::uint8_t> pBytes) {
    return engine::Base64Encode(pBytes);
}

std::string AlgorTool::DecodeBase64(std::string_view pCode) {
    engine::CryptoResult decoded = engine::Base64Decode(pCode);
    if (!decoded) {
        throw std::invalid_argument("AlgorTool.DecodeBase64: " + decoded.error());
    }
    return DecodeUtf8(decoded.bytes());
}

std::string AlgorTool::DecodeBase64(std::span<const std::uint8_t> pBytes) {
    // Converted to a string so that the text overload takes it, with the same checks and errors.
    return DecodeBase64(engine::ToString(pBytes));
}

}  // namespace Vrel
