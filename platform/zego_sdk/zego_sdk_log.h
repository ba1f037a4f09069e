#pragma once

#include <cstdint>
#include <string>

namespace zego_sdk {

// The SDK's own log file, "zego_sdk.log" in the folder the program names, kept
// under the size it gives by starting over once full. Its hub link's WebSocket
// lines go there too. Lines written before a folder is named are dropped; any thread.
class ZegoSdkLog {
public:
  static constexpr char kFileName[] = "zego_sdk.log";

  // Names the folder (no file is made until a line comes) and routes the
  // WebSocket code's lines into the log.
  static void Open(const std::string& folder, uint64_t max_bytes);
  static void Write(const std::string& line);
  // The line with the query of every address in it written as "?***": the only
  // outside values a WebSocket line carries.
  static std::string MaskQueries(const std::string& line);
};

}  // namespace zego_sdk
