/*
 * Keeps the lists of vendor log files and trims the old ones. PrepareLogFiles fills the list of a
 * vendor's single instance, and TrimOldFiles then walks that list, asking a replaceable reader for
 * each file's age. LogAgora also appends lines of its own to a separate signalling log, which is
 * not in its trim list.
 */
#include "diagnostics/log/log_third_party.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "foundation/log_files.h"

namespace {

bool ReadBirthTime(const std::u16string& path, int64_t* seconds) {
  const QFileInfo info(QString::fromStdU16String(path));
  const QDateTime born = info.exists() ? info.birthTime() : QDateTime();
  // Not every file system records a birth time; the caller's value is then left untouched.
  if (!born.isValid()) {
    return false;
  }
  *seconds = born.toSecsSinceEpoch();
  return true;
}

FileCreationReader& CreationReader() {
  static FileCreationReader reader = ReadBirthTime;
  return reader;
}

}  // namespace

void LogThirdParty::SetCreationReader(FileCreationReader reader) {
  // An empty reader restores the default, since calling an empty std::function would throw.
  CreationReader() = reader ? std::move(reader) : FileCreationReader(ReadBirthTime);
}

void LogThirdParty::TrimOldFiles(int maxBytes, int64_t nowSeconds) const {
  for (const std::u16string& file : files_) {
    int64_t created = 0;
    // A file of unknown age is left alone. The comparison is strict: created at 1000000, a file is
    // first cut at 1432001, not at 1432000.
    if (CreationReader()(file, &created) && created + kKeepSeconds < nowSeconds) {
      TrimFileToTail(file, maxBytes);
    }
  }
}

LogNim& LogNim::GetInstance() {
  static LogNim instance;
  return instance;
}

// Names are appended directly, so dir must end with a separator. The new list replaces the old
// one, so a repeated call adds no duplicates.
void LogNim::PrepareLogFiles(const std::u16string& dir) {
  std::vector<std::u16string> files;
  for (const char16_t* name :
       {u"nim.log", u"nim_tcp.log", u"nrtc_chat_session.log", u"nrtc_vchat.log", u"nrtc_http.log",
        u"nim_chatroom.log", u"nrtc_vchat_ex.log", u"nrtc_chat_session_ex.log"}) {
    files.push_back(dir + name);
  }
  SetFiles(std::move(files));
}

LogAgora& LogAgora::GetInstance() {
  static LogAgora instance;
  return instance;
}

void LogAgora::PrepareLogFiles(const std::u16string& dir) {
  SetFiles({dir + u"AgoraSDK.log", dir + u"AgoraSignalling.log"});
}

void LogAgora::SetSignallingLogPath(const std::u16string& path) { signalling_log_path_ = path; }

// The path stays set, so the next WriteSdkLog creates the file again.
void LogAgora::DeleteSignallingLog() {
  if (!signalling_log_path_.empty()) {
    QFile::remove(QString::fromStdU16String(signalling_log_path_));
  }
}

// The length is ignored, so text must end with a null character. The file is opened and closed for
// every line.
void LogAgora::WriteSdkLog(const char* text, int /*length*/) {
  if (signalling_log_path_.empty() || !text) {
    return;
  }
  QFile file(QString::fromStdU16String(signalling_log_path_));
  if (!file.open(QIODevice::Append)) {
    return;
  }
  const QString stamp = QDateTime::currentDateTime().toString("[yyyy-MM-dd hh:mm:ss] ");
  file.write(stamp.toUtf8() + QByteArray(text) + "\n");
}
