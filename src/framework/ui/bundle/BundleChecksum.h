#pragma once

#include <cstdint>
#include <string_view>

namespace Vrel {

// XXH64 (seed 0) of a bundle's data: the integrity check a bundle is opened with. It finds a
// truncated, damaged or edited file as the digest did, at a few times MD5's speed, so reading
// the game's bundles costs no more than reading its folders.
std::uint64_t BundleChecksum(std::string_view pData);

}  // namespace Vrel
