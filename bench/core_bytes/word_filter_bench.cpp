// Banned-word masking of 200-unit lines with 20,000 words, against a naive scan of the word list.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "kestrune/core/textfilter/illegal_words_engine.h"

namespace {

// Times IllegalWordsEngine against a scan that tries the whole word list at each position, on one
// generated corpus. The corpus is built once from a fixed seed and shared, so both benchmarks see
// the same words and lines. Each loop cycles through the lines by index, and loading the words
// into the engine stays outside the timing.
constexpr size_t kWords = 20000;
constexpr size_t kLineLength = 200;
constexpr size_t kLines = 64;

struct Corpus {
    std::vector<std::u16string> words;
    std::vector<std::u16string> lines;

    Corpus() {
        std::mt19937 rng(42);
        const std::u16string alphabet = u"abcdefghijklmnopqrstuvwxyz壞話髒字罵人";
        // Both bounds are inclusive, so words have 3 to 7 units.
        std::uniform_int_distribution<size_t> unit(0, alphabet.size() - 1), length(3, 7);
        for (size_t i = 0; i < kWords; ++i) {
            std::u16string w;
            for (size_t n = length(rng); n > 0; --n) w.push_back(alphabet[unit(rng)]);
            words.push_back(w);
        }
        for (size_t l = 0; l < kLines; ++l) {
            std::u16string line;
            while (line.size() < kLineLength) {
                // About one pick in eight inserts a whole banned word, the others a single unit.
                line += rng() % 8 == 0 ? words[rng() % kWords] : std::u16string(1, alphabet[unit(rng)]);
                line.push_back(u' ');
            }
            // The last pick can overshoot, at most from 199 to 207 units, so the cut may split a
            // word.
            line.resize(kLineLength);
            lines.push_back(line);
        }
    }
};

const Corpus& TheCorpus() {
    static const Corpus corpus;
    return corpus;
}

void BM_StringCheckAndReplace(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    Kestrune::Algorithm::IllegalWordsEngine engine;
    engine.InitFilter(c.words);
    size_t i = 0;
    for (auto _ : state) {
        const auto& line = c.lines[i++ % kLines];
        benchmark::DoNotOptimize(engine.StringCheckAndReplace(line, line));
    }
}

// Leftmost-longest masking by comparing every word at every position.
void BM_NaiveScanBaseline(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    size_t i = 0;
    for (auto _ : state) {
        const auto& line = c.lines[i++ % kLines];
        std::u16string out = line;
        for (size_t pos = 0; pos < line.size();) {
            size_t best = 0;
            for (const auto& w : c.words) {
                // The strict comparison keeps the longest match. Near the end of the line compare
                // sees fewer units than the word has, so a word running past the end cannot match.
                if (w.size() > best && line.compare(pos, w.size(), w) == 0) best = w.size();
            }
            if (best == 0) {
                ++pos;
                continue;
            }
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(pos), best, u'*');
            // Scanning resumes after the masked word, so matches do not overlap.
            pos += best;
        }
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(BM_StringCheckAndReplace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NaiveScanBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
