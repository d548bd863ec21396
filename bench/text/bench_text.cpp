// The NPI converter against FriBidi (bidi reordering with Arabic joining and
// shaping into presentation forms) on the same ~100 KB of Persian news text,
// and the cost of kashida justification per line.

#include <benchmark/benchmark.h>
#include <fribidi.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FontMeasure.h"
#include "support/PersianProse.h"
#include "support/Ratio.h"
#include "text/GlyphMap.h"
#include "text/NPI.h"
#include "text/Utf.h"

namespace {

using tandemlark::NPI;

// The same paragraphs held in three encodings. Each converter is timed on its own input form, with
// no conversion inside the timed loop. bytes is the UTF-8 size, units counts UTF-16 code units,
// and lines35 counts the lines after wrapping.
struct Corpus {
    std::vector<std::string> utf8;
    std::vector<std::u16string> utf16;
    std::vector<std::vector<FriBidiChar>> utf32;
    // The paragraphs broken where wrapping at 35 breaks them, one line each.
    std::vector<std::vector<FriBidiChar>> utf32Lines35;
    std::size_t bytes = 0;
    std::size_t units = 0;
    std::size_t lines35 = 0;
};

// UTF-8 never decodes to more code points than it has bytes, so s.size()+1 slots are always
// enough. The vector is then cut to the count FriBidi returns.
std::vector<FriBidiChar> toUtf32(const std::string& s) {
    std::vector<FriBidiChar> out(s.size() + 1);
    const FriBidiStrIndex n = fribidi_charset_to_unicode(
        FRIBIDI_CHAR_SET_UTF8, s.data(), static_cast<FriBidiStrIndex>(s.size()), out.data());
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Built once, on the first call. Each benchmark calls this before its timed loop, so building the
// corpus is never timed.
const Corpus& corpus() {
    static const Corpus c = [] {
        Corpus c;
        c.utf8 = tandemlark::testing::PersianProse().paragraphs(100 * 1024);
        NPI wrapper;
        wrapper.MaxLineChar = 35;
        for (const auto& p : c.utf8) {
            c.bytes += p.size();
            c.utf16.push_back(*tandemlark::text::utf8ToUtf16(p));
            c.units += c.utf16.back().size();
            c.utf32.push_back(toUtf32(p));
            // Wraps with NPI itself, so FriBidi_Lines35 reorders exactly the lines NPI_Wrap35
            // produces.
            const std::string wrapped =
                tandemlark::text::utf16ToUtf8(wrapper.PreWrap(c.utf16.back()));
            std::size_t from = 0;
            for (;;) {
                const std::size_t at = wrapped.find('\n', from);
                // When no line feed is left, at is npos and substr takes the rest of the string.
                // For "ab\ncd", this gives "ab", then "cd", then the loop stops. A paragraph with
                // no break gives one line.
                c.utf32Lines35.push_back(toUtf32(wrapped.substr(from, at - from)));
                ++c.lines35;
                if (at == std::string::npos) break;
                from = at + 1;
            }
        }
        return c;
    }();
    return c;
}

void setThroughput(benchmark::State& state) {
    const Corpus& c = corpus();
    // Every benchmark reports throughput against the UTF-8 size, whatever encoding it reads, so
    // their rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
    state.counters["paragraphs"] = static_cast<double>(c.utf8.size());
    state.counters["KB"] = static_cast<double>(c.bytes) / 1024.0;
}

void BM_NPI_NoWrap(benchmark::State& state) {
    const Corpus& c = corpus();
    NPI npi;
    for (auto _ : state) {
        for (const auto& p : c.utf16) benchmark::DoNotOptimize(npi.ConvertToNPI2(p, true, false));
    }
    setThroughput(state);
}

void BM_NPI_Wrap35(benchmark::State& state) {
    const Corpus& c = corpus();
    NPI npi;
    npi.MaxLineChar = 35;
    for (auto _ : state) {
        for (const auto& p : c.utf16) benchmark::DoNotOptimize(npi.ConvertToNPI2(p, false, false));
    }
    setThroughput(state);
    // The rate flag multiplies lines by iterations and divides by time, and kInvert turns that
    // into time per line. For example, 3000 lines at 300 µs an iteration gives 0.1 µs a line.
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(c.lines35),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// UTF-8 in, UTF-8 out: decoding and encoding included.
void BM_NPI_NoWrap_Utf8(benchmark::State& state) {
    const Corpus& c = corpus();
    NPI npi;
    for (auto _ : state) {
        for (const auto& p : c.utf8)
            benchmark::DoNotOptimize(npi.ConvertToNPI2Utf8(p, true, false));
    }
    setThroughput(state);
}

// fribidi_log2vis: paragraph direction, embedding levels, reordering, Arabic
// joining and shaping into presentation forms (FRIBIDI_FLAGS_ARABIC).
void runFriBidi(benchmark::State& state, const std::vector<std::vector<FriBidiChar>>& texts) {
    std::size_t longest = 0;
    for (const auto& t : texts) longest = std::max(longest, t.size());
    // Sized once for the longest text plus one, so nothing is allocated inside the timed loop.
    std::vector<FriBidiChar> visual(longest + 1);
    for (auto _ : state) {
        for (const auto& t : texts) {
            // Reset for every text because fribidi_log2vis writes the resolved direction back into
            // it.
            FriBidiParType base = FRIBIDI_PAR_RTL;
            const FriBidiLevel level =
                fribidi_log2vis(t.data(), static_cast<FriBidiStrIndex>(t.size()), &base,
                                visual.data(), nullptr, nullptr, nullptr);
            benchmark::DoNotOptimize(level);
            benchmark::DoNotOptimize(visual.data());
        }
    }
    setThroughput(state);
}

void BM_FriBidi_Paragraphs(benchmark::State& state) {
    runFriBidi(state, corpus().utf32);
}

void BM_FriBidi_Lines35(benchmark::State& state) {
    runFriBidi(state, corpus().utf32Lines35);
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(corpus().lines35),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void justify(benchmark::State& state, NPI::WidthMeasure measure) {
    const Corpus& c = corpus();
    // Seeded the same way in both justify benchmarks, so both measures see the same random
    // sequence. rng outlives npi, which holds a reference to it.
    std::mt19937_64 rng(7);
    NPI npi(std::move(measure),
            [&rng] { return std::generate_canonical<double, 53>(rng) * 0.999999; });
    npi.MaxLineChar = 35;
    for (auto _ : state) {
        for (const auto& p : c.utf16) benchmark::DoNotOptimize(npi.ConvertToNPI2(p, false, true));
    }
    setThroughput(state);
    // Every line but the last of a paragraph is justified.
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(c.lines35),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_NPI_Wrap35_Justify_NominalMeasure(benchmark::State& state) {
    // A fixed 6 px per UTF-16 code unit, so this time shows justification without any font lookup.
    justify(state, [](const std::u16string& s) { return 6.0 * static_cast<double>(s.size()); });
}

void BM_NPI_Wrap35_Justify_NazliMeasure(benchmark::State& state) {
    std::string error;
    auto map = tandemlark::GlyphMap::load(NPI_GLYPH_MAP_PATH, &error);
    std::unique_ptr<tandemlark::FontMeasure> font;
    if (map)
        font = tandemlark::FontMeasure::open(NPI_FONT_PATH, *map,
                                             tandemlark::FontMeasure::kDefaultSize, &error);
    // error holds the message from whichever step failed. A skipped run leaves this median at 0,
    // and main then prints no justification costs.
    if (!font) {
        state.SkipWithError(error.c_str());
        return;
    }
    // font is captured by reference; it lives until justify returns.
    justify(state, [&font](const std::u16string& s) { return font->width(s); });
}

BENCHMARK(BM_NPI_NoWrap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FriBidi_Paragraphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NPI_Wrap35)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FriBidi_Lines35)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NPI_NoWrap_Utf8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NPI_Wrap35_Justify_NominalMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NPI_Wrap35_Justify_NazliMeasure)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Nine repetitions, randomly interleaved. Arguments the library does not recognise end the
    // program with 1.
    if (!tandemlark::bench::initializeInterleaved(argc, argv, 9)) return 1;
    tandemlark::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nFriBidi time / NPI time (higher is better for NPI):\n");
    // The top time is divided by the bottom one (FriBidi over NPI), so a ratio above 1 means NPI
    // was faster.
    reporter.printRatio("npi_vs_fribidi_paragraphs",
                        "paragraphs, no wrap (FriBidi_Paragraphs / NPI_NoWrap)",
                        "BM_FriBidi_Paragraphs", "BM_NPI_NoWrap", "at least 3x");
    reporter.printRatio("npi_vs_fribidi_lines35", "lines of 35 (FriBidi_Lines35 / NPI_Wrap35)",
                        "BM_FriBidi_Lines35", "BM_NPI_Wrap35", "at least 3x");
    // corpus() is already built by this point, so this costs nothing.
    const double lines = static_cast<double>(corpus().lines35);
    const double wrap = reporter.median("BM_NPI_Wrap35");
    const double nominal = reporter.median("BM_NPI_Wrap35_Justify_NominalMeasure");
    const double nazli = reporter.median("BM_NPI_Wrap35_Justify_NazliMeasure");
    // A median of 0 means that benchmark did not run, so no costs are printed.
    if (wrap > 0 && nominal > 0 && nazli > 0) {
        std::printf("Justification cost per line (beyond wrapping; medians, us per line):\n");
        // The time beyond plain wrapping, spread over the lines. For example, medians of 420 µs
        // and 300 µs over 3000 lines give 0.04 µs a line.
        std::printf("  %-56s %8.3f us\n", "nominal measure (6 px per code unit)",
                    (nominal - wrap) / lines);
        std::printf("  %-56s %8.3f us\n", "Nazli measure (SDL2_ttf advances, 12 px)",
                    (nazli - wrap) / lines);
    }
    benchmark::Shutdown();
    return 0;
}
