/*
 * Adds the KMS sink with rank NONE to the process's GStreamer rank list, keeping the entries that
 * are already there.
 */
#include "platform/player/player_process.h"

#include <cstdlib>
#include <sstream>

namespace {

constexpr char kRanksVariable[] = "GST_PLUGIN_FEATURE_RANK";
constexpr char kKmsSink[] = "kmssink";

// Compares whole names up to the colon: "kmssink:256" matches, "mykmssink:1" doesn't.
bool NamesKmsSink(const std::string& ranks) {
  std::istringstream entries(ranks);
  std::string entry;
  while (std::getline(entries, entry, ',')) {
    if (entry.substr(0, entry.find(':')) == kKmsSink) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string WithKmsSinkRankedOut(const std::string& ranks) {
  if (NamesKmsSink(ranks)) {
    return ranks;
  }
  // "a:1" becomes "a:1,kmssink:NONE"; an empty list gets no leading comma.
  return (ranks.empty() ? "" : ranks + ",") + kKmsSink + ":NONE";
}

void PreparePlayerProcess() {
  const char* ranks = std::getenv(kRanksVariable);
  setenv(kRanksVariable, WithKmsSinkRankedOut(ranks != nullptr ? ranks : "").c_str(), 1);
}
