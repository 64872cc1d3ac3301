/*
 * Times the engine's digest, HMAC, AES and UUID routines, one call per iteration. The four data
 * benchmarks share one 1024-byte input and report bytes processed, so their throughputs can be
 * compared directly. The UUID benchmark has no input and reports time alone.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Hmac.h"
#include "engine/crypto/Uuid.h"

namespace {

const std::string kKilobyte(1024, 'q');

void BM_Sha256Hex1K(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Sha256Hex(kKilobyte));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kKilobyte.size()));
}
BENCHMARK(BM_Sha256Hex1K);

void BM_Md5Hex1K(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Md5Hex(kKilobyte));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kKilobyte.size()));
}
BENCHMARK(BM_Md5Hex1K);

void BM_HmacSha256Hex1K(benchmark::State& state) {
    const std::string key = "SIGNKYapplication-secret-key";
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::HmacSha256Hex(key, kKilobyte));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kKilobyte.size()));
}
BENCHMARK(BM_HmacSha256Hex1K);

void BM_AesEcbEncryptThenBase64_1K(benchmark::State& state) {
    // 32 bytes is the key length of AES-256.
    const std::string key(32, 'Y');
    for (auto _ : state) {
        // Encoding sits inside the timed expression, so the figure covers both steps. Throughput
        // still counts the 1024 plain bytes, not the longer Base64 text.
        benchmark::DoNotOptimize(engine::Base64Encode(engine::AesEcbEncrypt(key, kKilobyte).bytes()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kKilobyte.size()));
}
BENCHMARK(BM_AesEcbEncryptThenBase64_1K);

void BM_NewUuidV4(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::NewUuidV4());
    }
}
BENCHMARK(BM_NewUuidV4);

}  // namespace
