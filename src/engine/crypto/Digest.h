#pragma once

#include <string>

#include "engine/crypto/ByteView.h"
#include "engine/crypto/OpenSslHandles.h"

namespace engine {

enum class DigestAlgorithm { Md5, Sha1, Sha256 };

// Digest length in bytes: 16, 20 or 32.
std::size_t DigestSize(DigestAlgorithm algorithm);

ByteVector ComputeDigest(DigestAlgorithm algorithm, ByteView data);
std::string ComputeDigestHex(DigestAlgorithm algorithm, ByteView data);

inline ByteVector Md5(ByteView data) {
    return ComputeDigest(DigestAlgorithm::Md5, data);
}
inline ByteVector Sha1(ByteView data) {
    return ComputeDigest(DigestAlgorithm::Sha1, data);
}
inline ByteVector Sha256(ByteView data) {
    return ComputeDigest(DigestAlgorithm::Sha256, data);
}

// Lower-case hexadecimal, two digits per byte.
inline std::string Md5Hex(ByteView data) {
    return ComputeDigestHex(DigestAlgorithm::Md5, data);
}
inline std::string Sha1Hex(ByteView data) {
    return ComputeDigestHex(DigestAlgorithm::Sha1, data);
}
inline std::string Sha256Hex(ByteView data) {
    return ComputeDigestHex(DigestAlgorithm::Sha256, data);
}

// Incremental digest for data that arrives in pieces (files, streams). After Finish the hasher is
// ready for a new message, so one instance can be reused; it is not safe for concurrent use.
class Hasher {
  public:
    explicit Hasher(DigestAlgorithm algorithm);

    DigestAlgorithm algorithm() const { return mAlgorithm; }
    void Update(ByteView data);
    ByteVector Finish();
    // Makes `other` (of the same algorithm) go on from what this one was given so far: for
    // messages that share their start, which is then digested once.
    void CopyStateTo(Hasher& other) const;

  private:
    void Restart();

    DigestAlgorithm mAlgorithm;
    // Fetched and set up once; each message starts as a copy of `mFresh`: setting a context up
    // again looks the algorithm up every time, which costs more than digesting a short message.
    openssl::FetchedDigest mDigest;
    openssl::DigestContext mFresh;
    openssl::DigestContext mContext;
};

}  // namespace engine
