/*
 * Times text encryption at 64 bytes, 1 KB and 64 KB through MixTool and through direct OpenSSL
 * calls, counting plain bytes as throughput. The new-context benchmark first compares the output
 * of both paths and skips itself if they differ, which keeps the comparison like for like. The
 * kept-context benchmark makes no such check of its own.
 */
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/tool/MixTool.h"

// MixTool's AES text encryption (key formatting, AES-256-ECB with PKCS7, Base64) against bare
// OpenSSL EVP doing the same work on the same bytes: one context per call, as a one-shot encrypt
// does, and one context kept for every call, the least OpenSSL can do.
namespace {

const std::string kKey = "lumbra";                                         // MixTool pads it with 'Y'
// Six characters plus 26 of padding give the 32 bytes AES-256 needs. It must stay below kKey,
// because globals in one file are initialised in order.
const std::string kPaddedKey = kKey + std::string(32 - kKey.size(), 'Y');  // what EVP gets directly

// Repeats a 45-character record and cuts it to the exact size: for 64, two copies make 90, trimmed
// to 64. The result may end in the middle of a record.
std::string Text(std::int64_t size) {
    std::string text;
    while (static_cast<std::int64_t>(text.size()) < size) {
        text += R"({"coins":68000,"name":"Ada","levels":[1,2,3]})";
    }
    text.resize(static_cast<std::size_t>(size));
    return text;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

std::string EvpEncryptBase64(EVP_CIPHER_CTX* context, const std::string& text) {
    // PKCS7 adds 1 to 16 bytes, so 16 spare bytes are enough: 64 plain bytes become 80.
    std::vector<unsigned char> cipher(text.size() + 16);
    int written = 0;
    int last = 0;
    // Sets the cipher and key again on every call, which is what lets a kept context start a new
    // message. ECB takes no IV, hence the last null.
    EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr,
                       reinterpret_cast<const unsigned char*>(kPaddedKey.data()), nullptr);
    EVP_EncryptUpdate(context, cipher.data(), &written, reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
    // Writes the padded final block straight after the bytes from the update, so the offset
    // matters.
    EVP_EncryptFinal_ex(context, cipher.data() + written, &last);
    const int cipherSize = written + last;
    // Base64 turns every 3 bytes, or part of 3, into 4 characters: 80 bytes give 108. The extra
    // one holds the terminating zero EVP_EncodeBlock writes, which its return value leaves out, so
    // the resize drops it.
    std::string base64(static_cast<std::size_t>(4 * ((cipherSize + 2) / 3)) + 1, '\0');
    const int encoded =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), cipher.data(), cipherSize);
    base64.resize(static_cast<std::size_t>(encoded));
    return base64;
}

void BM_MixToolEncrypt(benchmark::State& state) {
    const std::string text = Text(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vrel::MixTool::Encrypt(text, kKey));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MixToolEncrypt)->Arg(64)->Arg(1024)->Arg(64 * 1024);

void BM_BareEvpEncryptNewContext(benchmark::State& state) {
    const std::string text = Text(state.range(0));
    if (Vrel::MixTool::Encrypt(text, kKey) !=
        EvpEncryptBase64(CipherContext(EVP_CIPHER_CTX_new()).get(), text)) {
        state.SkipWithError("the two sides do not produce the same text");
        return;
    }
    for (auto _ : state) {
        const CipherContext context(EVP_CIPHER_CTX_new());
        benchmark::DoNotOptimize(EvpEncryptBase64(context.get(), text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareEvpEncryptNewContext)->Arg(64)->Arg(1024)->Arg(64 * 1024);

void BM_BareEvpEncryptKeptContext(benchmark::State& state) {
    const std::string text = Text(state.range(0));
    const CipherContext context(EVP_CIPHER_CTX_new());
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvpEncryptBase64(context.get(), text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareEvpEncryptKeptContext)->Arg(64)->Arg(1024)->Arg(64 * 1024);

}  // namespace
