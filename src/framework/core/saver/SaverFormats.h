#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/json/MiJSON.h"
#include "framework/core/saver/SaverTranformData.h"

namespace engine {
class GameObject;
}

namespace Vrel {

// A stored saver file that cannot be read; the message names the file and what is wrong.
class SaverFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The readers and writers of the saver files, apart from the files themselves so that they can
// be checked (and fuzzed) on bytes alone. `pFile` only names the source in errors.

// A record's JSON text: none for the text "null" (the record starts fresh), else the value.
// Text that is not one JSON value raises SaverFileError.
MiJSONValue ParseRecordText(std::string_view pText, std::string_view pFile);

// The transform layout, little-endian: a signed 32-bit count N, then N times nine 32-bit floats
// (local position x y z, local rotation quaternion x y z, local scale x y z). A count of 0 or
// less reads as no records; bytes after the last record are ignored; a file too short for its
// count raises SaverFileError.
std::vector<SaverTranformData> ParseTransformFile(std::string_view pBytes, std::string_view pFile);
std::string EncodeTransformFile(const std::vector<SaverTranformData>& pRecords);

// A node's local transform as stored: its Euler angles become the rotation quaternion (applied
// about z, then x, then y) whose x, y and z are kept.
SaverTranformData TransformOf(const engine::GameObject& pNode);

}  // namespace Vrel
