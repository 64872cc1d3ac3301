// The framework's JSON reader and writer against nlohmann/json on the same 100 KB document.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "framework/core/json/MiJSON.h"

namespace {

// A record list shaped like the service's replies: ids, names with escapes, reals, flags, lists.
const std::string& Document() {
    // Built on the first call and kept, so all four benchmarks work from the same bytes.
    static const std::string text = [] {
        std::string out = "{\"code\":0,\"message\":\"ok\",\"data\":[";
        // The size is checked before each record, so the text ends at or just past 102,400 bytes,
        // by less than one record, plus the closing brackets.
        for (int i = 0; out.size() < 100 * 1024; ++i) {
            if (i) {
                out += ",";
            }
            // The doubled backslashes leave escapes in the JSON itself, so a parser has to decode
            // both the quotes and the accented letter. std::to_string gives reals six decimals:
            // record 1 has the score 3.250000.
            out += "{\"id\":" + std::to_string(100000 + i) + ",\"name\":\"player \\\"" + std::to_string(i) +
                   "\\\" caf\\u00e9\",\"score\":" + std::to_string(i * 3.25) +
                   ",\"active\":" + (i % 2 ? "true" : "false") + ",\"tags\":[\"a\",\"b\"," +
                   std::to_string(i % 7) + "],\"extra\":null}";
        }
        return out + "]}";
    }();
    return text;
}

void BM_MiJSONParse(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vrel::MiJSON::Deserialize(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MiJSONParse)->Unit(benchmark::kMicrosecond);

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMicrosecond);

void BM_MiJSONWrite(benchmark::State& state) {
    // Parsed before the loop, so only writing is timed.
    const Vrel::MiJSONValue value = Vrel::MiJSON::Deserialize(Document());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vrel::MiJSON::Serialize(value));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}
BENCHMARK(BM_MiJSONWrite)->Unit(benchmark::kMicrosecond);

void BM_NlohmannWrite(benchmark::State& state) {
    const nlohmann::json value = nlohmann::json::parse(Document());
    for (auto _ : state) {
        // -1 asks for compact output, and the final true escapes non-ASCII characters, so the
        // accented letter is written as an escape again.
        benchmark::DoNotOptimize(value.dump(-1, ' ', true));
    }
    // Both writers are credited with the size of the source document rather than of their own
    // output, so equal times give equal throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}
BENCHMARK(BM_NlohmannWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
