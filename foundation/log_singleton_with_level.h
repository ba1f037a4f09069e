#pragma once

#include <cstdio>
#include <string>

#include "foundation/critical_section_holder.h"
#include "foundation/log_files.h"
#include "foundation/log_singleton_impl.h"
#include "foundation/log_singleton_interface.h"
#include "foundation/string_util.h"

// A process-wide file log with a level threshold and a sink. Log is the
// concrete class (made on first use, never destroyed), Level its enumeration.
template <class Log, class Level>
class LogSingletonWithLevel : public LogSingletonInterface {
public:
  static Log& GetInstance() {
    static Log* const instance = new Log();
    return *instance;
  }

  std::string& CollectLog(std::string& out, const std::u16string& path) override {
    CriticalSectionHolder holder(impl_.Lock());
    AppendFileWithBanner(path.empty() ? impl_.FilePathLocked() : path, out);
    return out;
  }

  ~LogSingletonWithLevel() override = default;

  // Appends the line to the file when the level is enabled, then hands it to
  // the sink in any case.
  virtual void Write(int level, const std::u16string& line, int sink_level) {
    if (IsLevelEnabled(level)) {
      impl_.AppendToFile(UTF16ToUTF8(line));
    }
    impl_.RunSink(sink_level, line);
  }

  virtual bool IsLevelEnabled(int level) { return level >= impl_.GetLevel(); }

  virtual void WriteConsole(int /*level*/, const std::u16string& line) {
    std::fputs(UTF16ToUTF8(line).c_str(), stdout);
  }

  LogSingletonImpl& Impl() { return impl_; }

protected:
  LogSingletonWithLevel() = default;

  // The banner-framed collection shared by the concrete logs.
  std::string& CollectBetweenBanners(std::string& out, const std::u16string& path,
                                     const char* name) {
    out += "\n================ ";
    out += name;
    out += " log begin ================\n";
    LogSingletonWithLevel::CollectLog(out, path);
    out += "\n================ ";
    out += name;
    out += " log end ==================\n";
    return out;
  }

private:
  LogSingletonImpl impl_;
};
