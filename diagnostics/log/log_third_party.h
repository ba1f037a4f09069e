#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Creation time of a file in Unix seconds; false when it cannot be read.
using FileCreationReader = std::function<bool(const std::u16string& path, int64_t* seconds)>;

// The log files a vendor SDK writes into the program's log folder. Files older
// than five days are cut back to their tail so they do not grow without end.
class LogThirdParty {
public:
  static constexpr int64_t kKeepSeconds = 432000;

  void SetFiles(std::vector<std::u16string> files) { files_ = std::move(files); }
  const std::vector<std::u16string>& Files() const { return files_; }
  void TrimOldFiles(int maxBytes, int64_t nowSeconds) const;

  // Tests stand in for the file system's birth time, which cannot be set.
  static void SetCreationReader(FileCreationReader reader);

private:
  std::vector<std::u16string> files_;
};

class LogNim : public LogThirdParty {
public:
  static LogNim& GetInstance();
  void PrepareLogFiles(const std::u16string& dir);
};

class LogAgora : public LogThirdParty {
public:
  static LogAgora& GetInstance();
  void PrepareLogFiles(const std::u16string& dir);
  void SetSignallingLogPath(const std::u16string& path);
  void DeleteSignallingLog();
  // One time-stamped line; dropped while no path is set or the file cannot open.
  void WriteSdkLog(const char* text, int length);

private:
  std::u16string signalling_log_path_;
};
