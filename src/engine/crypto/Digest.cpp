/*
 * Computes MD5, SHA-1 and SHA-256 digests through OpenSSL, either in one call or piece by piece.
 * The one-shot path looks up the algorithm and digests the whole buffer at once. The incremental
 * path prepares one context at construction and copies it over a working context for each message,
 * so finishing a message also rewinds for the next. OpenSSL errors leave as exceptions through
 * openssl::Fail.
 */
#include "engine/crypto/Digest.h"

#include "engine/crypto/Hex.h"

namespace engine {
namespace {

const EVP_MD* Algorithm(DigestAlgorithm algorithm) {
    switch (algorithm) {
        case DigestAlgorithm::Md5:
            return EVP_md5();
        case DigestAlgorithm::Sha1:
            return EVP_sha1();
        case DigestAlgorithm::Sha256:
            return EVP_sha256();
    }
    openssl::Fail("unknown digest algorithm");
}

const char* AlgorithmName(DigestAlgorithm algorithm) {
    switch (algorithm) {
        case DigestAlgorithm::Md5:
            return "MD5";
        case DigestAlgorithm::Sha1:
            return "SHA1";
        case DigestAlgorithm::Sha256:
            return "SHA256";
    }
    openssl::Fail("unknown digest algorithm");
}

}  // namespace

std::size_t DigestSize(DigestAlgorithm algorithm) {
    switch (algorithm) {
        case DigestAlgorithm::Md5:
            return 16;
        case DigestAlgorithm::Sha1:
            return 20;
        case DigestAlgorithm::Sha256:
            return 32;
    }
    // A value outside the enum yields 0 here instead of throwing; ComputeDigest then throws from
    // Algorithm before anything is written.
    return 0;
}

ByteVector ComputeDigest(DigestAlgorithm algorithm, ByteView data) {
    // EVP_Digest is not told the buffer's capacity, so it must already hold the full digest.
    ByteVector digest(DigestSize(algorithm));
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, Algorithm(algorithm), nullptr) != 1) {
        openssl::Fail("EVP_Digest");
    }
    digest.resize(length);
    return digest;
}

std::string ComputeDigestHex(DigestAlgorithm algorithm, ByteView data) {
    return HexEncode(ComputeDigest(algorithm, data));
}

Hasher::Hasher(DigestAlgorithm algorithm)
    : mAlgorithm(algorithm),
      mDigest(EVP_MD_fetch(nullptr, AlgorithmName(algorithm), nullptr)),
      mFresh(EVP_MD_CTX_new()),
      mContext(EVP_MD_CTX_new()) {
    if (!mDigest) {
        openssl::Fail("EVP_MD_fetch");
    }
    if (!mFresh || !mContext) {
        openssl::Fail("EVP_MD_CTX_new");
    }
    if (EVP_DigestInit_ex(mFresh.get(), mDigest.get(), nullptr) != 1) {
        openssl::Fail("EVP_DigestInit_ex");
    }
    Restart();
}

// The copy replaces all of the working state, so a half-fed message is dropped too.
void Hasher::Restart() {
    if (EVP_MD_CTX_copy_ex(mContext.get(), mFresh.get()) != 1) {
        openssl::Fail("EVP_MD_CTX_copy_ex");
    }
}

void Hasher::Update(ByteView data) {
    if (EVP_DigestUpdate(mContext.get(), data.data(), data.size()) != 1) {
        openssl::Fail("EVP_DigestUpdate");
    }
}

ByteVector Hasher::Finish() {
    ByteVector digest(DigestSize(mAlgorithm));
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(mContext.get(), digest.data(), &length) != 1) {
        openssl::Fail("EVP_DigestFinal_ex");
    }
    digest.resize(length);
    // Start the next message with the same algorithm, so the hasher can be reused.
    Restart();
    return digest;
}

// Replaces whatever `other` was fed and leaves this hasher unchanged. After Update("ab") here and
// a copy, other.Update("c") leads to the digest of "abc".
void Hasher::CopyStateTo(Hasher& other) const {
    // Finish sizes its buffer from mAlgorithm, so a SHA-256 state in an MD5 hasher would write 32
    // bytes into 16.
    if (other.mAlgorithm != mAlgorithm) {
        openssl::Fail("a hasher's state copied to one of another algorithm");
    }
    if (EVP_MD_CTX_copy_ex(other.mContext.get(), mContext.get()) != 1) {
        openssl::Fail("EVP_MD_CTX_copy_ex");
    }
}

}  // namespace engine
