/*
 * Converts between saved bytes and values for two formats: JSON record text, and a binary list of
 * transforms made of a 32-bit count followed by fixed-size records. The encoder and the parser
 * must agree on field order and sizes, as the binary form carries no tags or version. Input too
 * short or unparsable raises SaverFileError naming the file.
 */
#include "framework/core/saver/SaverFormats.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/GameObject.h"

namespace Vrel {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the transform layout is written as the machine holds it");
static_assert(std::numeric_limits<float>::is_iec559, "transform files hold IEEE-754 floats");

// Three vectors of three 4-byte floats: 3 * 3 * 4 = 36.
constexpr std::size_t kTransformRecordBytes = 36;

bool IsRecordSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void PutFloats(std::string& pOut, engine::Vec3 pValue) {
    for (const float f : {pValue.x, pValue.y, pValue.z}) {
        char bytes[sizeof f];
        std::memcpy(bytes, &f, sizeof f);
        pOut.append(bytes, sizeof f);
    }
}

engine::Vec3 TakeFloats(const char* pBytes) {
    float f[3];
    // Copying with memcpy lets pBytes have any alignment, which a cast to float* would not.
    std::memcpy(f, pBytes, sizeof f);
    return {f[0], f[1], f[2]};
}

}  // namespace

MiJSONValue ParseRecordText(std::string_view pText, std::string_view pFile) {
    std::string_view trimmed = pText;
    while (!trimmed.empty() && IsRecordSpace(trimmed.front())) {
        trimmed.remove_prefix(1);
    }
    while (!trimmed.empty() && IsRecordSpace(trimmed.back())) {
        trimmed.remove_suffix(1);
    }
    // Handled before parsing because None from Deserialize is taken as failure below, and a stored
    // null is a valid empty record.
    if (trimmed == "null") {
        return {};
    }
    MiJSONValue value = MiJSON::Deserialize(trimmed);
    if (value.IsNone()) {
        throw SaverFileError("saver file " + std::string(pFile) + " does not hold a JSON record (" +
                             std::to_string(pText.size()) + " bytes: empty, cut short or not JSON)");
    }
    return value;
}

std::vector<SaverTranformData> ParseTransformFile(std::string_view pBytes, std::string_view pFile) {
    if (pBytes.size() < sizeof(std::int32_t)) {
        throw SaverFileError("transform file " + std::string(pFile) + " has " +
                             std::to_string(pBytes.size()) + " bytes, too few for its record count");
    }
    std::int32_t count = 0;
    std::memcpy(&count, pBytes.data(), sizeof count);
    std::vector<SaverTranformData> records;
    // A zero or negative count gives an empty list, and the cast to an unsigned size below never
    // sees a negative number.
    if (count <= 0) {
        return records;
    }
    // For 2 records, 4 + 2 * 36 = 76 bytes. Bytes beyond that are ignored.
    const std::size_t needed = sizeof count + static_cast<std::size_t>(count) * kTransformRecordBytes;
    if (pBytes.size() < needed) {
        throw SaverFileError("transform file " + std::string(pFile) +
                             " is cut short: " + std::to_string(count) + " records need " +
                             std::to_string(needed) + " bytes, it has " + std::to_string(pBytes.size()));
    }
    // Reserved only after the length check, so a damaged count cannot ask for memory the file does
    // not back.
    records.reserve(static_cast<std::size_t>(count));
    const char* at = pBytes.data() + sizeof count;
    for (std::int32_t i = 0; i < count; ++i, at += kTransformRecordBytes) {
        // Position, rotation and scale start at 0, 12 and 24, the order EncodeTransformFile
        // writes.
        records.push_back({TakeFloats(at), TakeFloats(at + 12), TakeFloats(at + 24)});
    }
    return records;
}

std::string EncodeTransformFile(const std::vector<SaverTranformData>& pRecords) {
    if (pRecords.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("a transform file holds at most 2^31 - 1 records");
    }
    const auto count = static_cast<std::int32_t>(pRecords.size());
    std::string bytes(sizeof count, '\0');
    std::memcpy(bytes.data(), &count, sizeof count);
    bytes.reserve(sizeof count + pRecords.size() * kTransformRecordBytes);
    for (const SaverTranformData& record : pRecords) {
        PutFloats(bytes, record.postion);
        PutFloats(bytes, record.rotation);
        PutFloats(bytes, record.scale);
    }
    return bytes;
}

// Rotation is stored as the x, y and z of a quaternion, not as angles; w, which is cx * cy * cz +
// sx * sy * sz, is left out. The products apply z first, then x, then y. Angles of (90, 0, 0) have
// a half angle of 45 degrees, so the stored rotation is about (0.7071, 0, 0).
SaverTranformData TransformOf(const engine::GameObject& pNode) {
    const engine::Transform& transform = pNode.GetTransform();
    const engine::Vec3 euler = transform.LocalEulerAngles();
    // Degrees to radians and the halving in one factor: pi / 180 / 2.
    constexpr double kHalfRadians = 3.14159265358979323846 / 360.0;
    const double cx = std::cos(euler.x * kHalfRadians), sx = std::sin(euler.x * kHalfRadians);
    const double cy = std::cos(euler.y * kHalfRadians), sy = std::sin(euler.y * kHalfRadians);
    const double cz = std::cos(euler.z * kHalfRadians), sz = std::sin(euler.z * kHalfRadians);
    const engine::Vec3 quaternion{static_cast<float>(sx * cy * cz + cx * sy * sz),
                                  static_cast<float>(cx * sy * cz - sx * cy * sz),
                                  static_cast<float>(cx * cy * sz - sx * sy * cz)};
    return {transform.LocalPosition(), quaternion, transform.LocalScale()};
}

}  // namespace Vrel
