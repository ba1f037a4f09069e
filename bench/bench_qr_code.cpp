// Times QrEncoder against libqrencode on the same texts at level M, repeated, and
// prints both rates and their ratio.
#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "foundation/qr_encoder.h"
#include "tests/support/qr_symbol_reader.h"

namespace {

struct Sample {
  std::string name;
  std::string text;
};

// Appends whole sentences until the text is long enough, then cuts it to exactly the requested
// size. The sentence is 182 characters, so 1024 bytes take six copies (1092) less the last 68. The
// text is plain ASCII, so the cut cannot split a character.
std::string Prose(size_t bytes) {
  const std::string sentence =
      "Lesson 12: Fractions and decimals, unit 3 of 8. Please review pages 45-52 before Tuesday, "
      "and send your questions to the class group (room code 7731). Homework is due on "
      "2026-12-18! ";
  std::string text;
  while (text.size() < bytes)
    text += sentence;
  text.resize(bytes);
  return text;
}

std::vector<Sample> Samples() {
  std::string digits;
  std::string upper;
  // Each block of ten digits is the previous one shifted by one: 0741852963, then 1852963074.
  for (int i = 0; i < 3000; ++i)
    digits += static_cast<char>('0' + (i * 7 + i / 10) % 10);
  // The 45 characters of QR's alphanumeric mode; a lower-case letter here would push the text out
  // of that mode.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $%*+-./:";
  for (int i = 0; i < 2000; ++i)
    upper += alphabet[(i * 13 + i / 7) % alphabet.size()];
  return {
      {"short_link", "https://vexa.example/c/8812734"},
      {"link_with_query", "https://vexa.example/live/room?code=7731&from=pc&lesson=20261214001"},
      {"byte_1k", Prose(1024)},
      {"byte_2k", Prose(2048)},
      {"numeric_3000", digits},
      {"alphanumeric_2000", upper},
  };
}

constexpr int kRepeats = 9;

// Each run first reads its symbol back with zbar, so a wrong or missing symbol is an
// error, not a rate.
bool ReadsBack(const DarkAt& dark, int modules, const std::string& text) {
  // Equality with a one-element list also rejects a symbol that yields no text or more than one.
  return DecodeModules(dark, modules) == std::vector<std::string>{text};
}

bool EncodeOnce(QrEncoder& encoder, const std::string& text) {
  return encoder.Encode(QrEncoder::kLevelM, 0, true, -1, text.c_str(),
                        static_cast<int>(text.size()));
}

void EncodeOurs(benchmark::State& state, const std::string& text) {
  // One encoder serves the check and every iteration, so its construction stays outside the
  // measured time.
  QrEncoder encoder;
  if (!EncodeOnce(encoder, text) ||
      !ReadsBack([&encoder](int column, int row) { return encoder.IsDark(column, row); },
                 encoder.GetModuleCount(), text)) {
    state.SkipWithError("QrEncoder's symbol does not read back");
    return;
  }
  for (auto _ : state) {
    if (!EncodeOnce(encoder, text)) {
      state.SkipWithError("QrEncoder failed");
      // SkipWithError only marks the run as failed; leaving the loop is up to this function.
      break;
    }
    // Makes the compiler treat the result as used, so the encode cannot be optimised away.
    benchmark::DoNotOptimize(encoder);
    benchmark::ClobberMemory();
  }
  state.counters["version"] = encoder.GetVersion();
}

QRcode* EncodeReference(const std::string& text) {
  // Version 0 lets the library pick the smallest fitting version, and the final 1 keeps lower-case
  // letters as they are. The caller must free the result, which is null on failure.
  return QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
}

void EncodeQrencode(benchmark::State& state, const std::string& text) {
  QRcode* first = EncodeReference(text);
  // The null test comes first because the lambda and width dereference the symbol. Modules lie row
  // by row, with dark in the lowest bit: at width 25, column 3 of row 2 is byte 53.
  const bool reads_back =
      first != nullptr &&
      ReadsBack(
          [first](int column, int row) { return first->data[row * first->width + column] & 1; },
          first->width, text);
  // Copied now because the symbol is freed before the counter is set.
  const int version = first != nullptr ? first->version : 0;
  QRcode_free(first);
  if (!reads_back) {
    state.SkipWithError("libqrencode's symbol does not read back");
    return;
  }
  for (auto _ : state) {
    QRcode* code = EncodeReference(text);
    if (code == nullptr) {
      state.SkipWithError("libqrencode failed");
      break;
    }
    benchmark::DoNotOptimize(code->data);
    benchmark::ClobberMemory();
    // Freed in every iteration, so the measured time includes allocation and release.
    QRcode_free(code);
  }
  state.counters["version"] = version;
}

double Min(const std::vector<double>& values) {
  // Needs at least one value, since the end iterator must not be dereferenced.
  return *std::min_element(values.begin(), values.end());
}

double Max(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

// Keeps each benchmark's min/median/max time per encode (over the repeats) so that
// the two encoders can be compared.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.error_occurred || run.iterations == 0)
        continue;
      // The function name lacks the repetition suffix, so it equals the registered name that
      // PrintRatios looks up. Dividing the accumulated time by the iterations gives seconds per
      // encode.
      seconds_[run.run_name.function_name][run.aggregate_name] =
          run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }

  void PrintRatios(const std::vector<Sample>& samples, int repeats) const {
    std::printf(
        "\nencodes/s over %d repeats (min / median / max); ratio = median ours / median "
        "libqrencode\n",
        repeats);
    std::printf("%-20s %30s %30s %8s\n", "text", "QrEncoder", "libqrencode", "ratio");
    for (const Sample& sample : samples) {
      const auto ours = seconds_.find("QrEncoder/" + sample.name);
      const auto theirs = seconds_.find("libqrencode/" + sample.name);
      // A text lacking results from either encoder, such as one excluded by a benchmark filter,
      // gets no row.
      if (ours == seconds_.end() || theirs == seconds_.end())
        continue;
      std::printf("%-20s %30s %30s %8.2f\n", sample.name.c_str(), Rates(ours->second).c_str(),
                  Rates(theirs->second).c_str(),
                  theirs->second.at("median") / ours->second.at("median"));
    }
  }

private:
  // The slowest run has the lowest rate: max time gives min rate.
  static std::string Rates(const std::map<std::string, double>& seconds) {
    char text[64];
    // A max time of 0.002 s prints as a min rate of 500. The "min" and "max" keys exist only
    // because main registers statistics under those names.
    std::snprintf(text, sizeof(text), "%.0f / %.0f / %.0f", 1.0 / seconds.at("max"),
                  1.0 / seconds.at("median"), 1.0 / seconds.at("min"));
    return text;
  }

  // Registered benchmark name, then aggregate name, to seconds per encode.
  std::map<std::string, std::map<std::string, double>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  // Short: two repeats of two encodes each, the fewest that still give min/median/max.
  const bool shortRun = ShortRun(argc, argv);
  const int repeats = shortRun ? 2 : kRepeats;
  const std::vector<Sample> samples = Samples();
  for (const Sample& sample : samples) {
    // The prefixes must match those in PrintRatios, or the rows silently disappear.
    for (auto* benchmark : {benchmark::RegisterBenchmark(("QrEncoder/" + sample.name).c_str(),
                                                         EncodeOurs, sample.text),
                            benchmark::RegisterBenchmark(("libqrencode/" + sample.name).c_str(),
                                                         EncodeQrencode, sample.text)}) {
      benchmark->Repetitions(repeats)
          ->ComputeStatistics("min", Min)
          ->ComputeStatistics("max", Max)
          ->DisplayAggregatesOnly(true);
      if (shortRun) {
        // A fixed count replaces the library's own search for a long enough run.
        benchmark->Iterations(2);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Must follow the run, which fills the reporter's table.
  reporter.PrintRatios(samples, repeats);
  benchmark::Shutdown();
  return 0;
}
