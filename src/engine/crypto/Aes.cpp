/*
 * Encrypts or decrypts a whole buffer in one call with AES in ECB mode through OpenSSL's EVP
 * interface. Both public functions go through Run, which picks the cipher from the key length.
 * Unusable input comes back as a Failure result, while a failed OpenSSL setup or update call goes
 * to openssl::Fail.
 */
#include "engine/crypto/Aes.h"

#include <limits>
#include <string>

#include "engine/crypto/OpenSslHandles.h"

namespace engine {
namespace {

constexpr std::size_t kBlockSize = 16;

const EVP_CIPHER* CipherForKey(std::size_t keySize) {
    switch (keySize) {
        case 16:
            return EVP_aes_128_ecb();
        case 24:
            return EVP_aes_192_ecb();
        case 32:
            return EVP_aes_256_ecb();
        default:
            return nullptr;
    }
}

std::string KeySizeError(std::size_t keySize) {
    return "AES: key is " + std::to_string(keySize) + " bytes; it must be 16, 24 or 32";
}

// The values are passed straight to EVP_CipherInit_ex as its encrypt flag, so they must stay 0 and
// 1.
enum class Direction { Decrypt = 0, Encrypt = 1 };

CryptoResult Run(Direction direction, ByteView key, ByteView input) {
    const EVP_CIPHER* cipher = CipherForKey(key.size());
    if (cipher == nullptr) {
        return CryptoResult::Failure(KeySizeError(key.size()));
    }
    // OpenSSL takes lengths as int; the spare block keeps the padded total within int too.
    if (input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - kBlockSize) {
        return CryptoResult::Failure("AES: input of " + std::to_string(input.size()) + " bytes is too large");
    }
    openssl::CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        openssl::Fail("EVP_CIPHER_CTX_new");
    }
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), nullptr, static_cast<int>(direction)) !=
        1) {
        openssl::Fail("EVP_CipherInit_ex");
    }
    // Padding adds 1 to 16 bytes, so 16 bytes of plaintext become 32.
    ByteVector output(input.size() + kBlockSize);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1) {
        openssl::Fail("EVP_CipherUpdate");
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
        // Only decryption can fail here, and only because the last block's padding is wrong.
        ERR_clear_error();
        return CryptoResult::Failure("AES: bad padding in the last block (wrong key or damaged data)");
    }
    // Trims the spare room: decrypting 32 bytes that hold 20 of text writes 16, then 4.
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return CryptoResult::Success(std::move(output));
}

}  // namespace

CryptoResult AesEcbEncrypt(ByteView key, ByteView plaintext) {
    return Run(Direction::Encrypt, key, plaintext);
}

CryptoResult AesEcbDecrypt(ByteView key, ByteView ciphertext) {
    // Even empty plaintext encrypts to one full block, so an empty ciphertext is refused.
    if (ciphertext.empty() || ciphertext.size() % kBlockSize != 0) {
        return CryptoResult::Failure("AES: ciphertext is " + std::to_string(ciphertext.size()) +
                                     " bytes; it must be a non-zero multiple of 16");
    }
    return Run(Direction::Decrypt, key, ciphertext);
}

}  // namespace engine
