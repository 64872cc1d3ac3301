#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace {

// Every character 13 units wide, as the UI font is at 24 pixels on average.
class FixedMetrics : public engine::GlyphMetrics {
  public:
    float Advance(std::string_view text) const override {
        float width = 0;
        for (char c : text) {
            width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0.0f : 13.0f;
        }
        return width;
    }
    float LineHeight() const override { return 28; }
};

constexpr const char* kParagraph =
    "Spin the reels to win coins. Three cannons, wheels or boxes open a bonus game.\n\nSpins come back over "
    "time, one every few minutes, also while the game is closed.\n\nCoins and <color=#ffc94a>zodiac "
    "balls</color> pay for the steps of the twelve zodiac levels; every finished level pays extra spins.";

// Laying out a wrapped paragraph again, as a text does when its string or width changes.
void BM_LayOutWrappedParagraph(benchmark::State& state) {
    std::vector<engine::TextRun> runs;
    engine::ParseRichText(kParagraph, runs);
    engine::TextLayoutOptions options;
    options.width = 470;
    options.wrap = true;
    const FixedMetrics metrics;
    engine::TextLayout layout;
    for (auto _ : state) {
        engine::LayOutText(runs, 5, options, metrics, layout);
        benchmark::DoNotOptimize(layout.pieces.data());
    }
    state.counters["lines"] = static_cast<double>(layout.LineCount());
}
BENCHMARK(BM_LayOutWrappedParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
