// Times QrEncoder against libqrencode on the same texts at level M and prints
// both rates and their ratio.
#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "foundation/qr_encoder.h"

namespace {

struct Sample {
  std::string name;
  std::string text;
};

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
  for (int i = 0; i < 3000; ++i)
    digits += static_cast<char>('0' + (i * 7 + i / 10) % 10);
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

void EncodeOurs(benchmark::State& state, const std::string& text) {
  static QrEncoder encoder;
  for (auto _ : state) {
    const bool ok = encoder.Encode(QrEncoder::kLevelM, 0, true, -1, text.c_str(),
                                   static_cast<int>(text.size()));
    if (!ok)
      state.SkipWithError("QrEncoder failed");
    benchmark::DoNotOptimize(encoder.GetModuleCount());
  }
  state.counters["version"] = encoder.GetVersion();
  state.counters["encodes/s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void EncodeQrencode(benchmark::State& state, const std::string& text) {
  int version = 0;
  for (auto _ : state) {
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (code == nullptr) {
      state.SkipWithError("libqrencode failed");
      break;
    }
    version = code->version;
    QRcode_free(code);
  }
  state.counters["version"] = version;
  state.counters["encodes/s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// Keeps the mean time of each benchmark so the two encoders can be compared.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
        continue;
      seconds_[run.benchmark_name()] =
          run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }

  void PrintRatios(const std::vector<Sample>& samples) const {
    std::printf("\n%-20s %16s %16s %8s\n", "text", "QrEncoder/s", "libqrencode/s", "ours/ref");
    for (const Sample& sample : samples) {
      const auto ours = seconds_.find("QrEncoder/" + sample.name);
      const auto theirs = seconds_.find("libqrencode/" + sample.name);
      if (ours == seconds_.end() || theirs == seconds_.end())
        continue;
      std::printf("%-20s %16.0f %16.0f %8.2f\n", sample.name.c_str(), 1.0 / ours->second,
                  1.0 / theirs->second, theirs->second / ours->second);
    }
  }

private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Sample> samples = Samples();
  for (const Sample& sample : samples) {
    benchmark::RegisterBenchmark(("QrEncoder/" + sample.name).c_str(), EncodeOurs, sample.text);
    benchmark::RegisterBenchmark(("libqrencode/" + sample.name).c_str(), EncodeQrencode,
                                 sample.text);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(samples);
  benchmark::Shutdown();
  return 0;
}
