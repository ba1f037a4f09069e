/*
 * Sends queued lesson files to the service one at a time, as a chain of asynchronous steps. Push
 * queues a name and, when no chain runs, sets busy_ and posts UploadNext, which prepares an
 * archive and asks for a token. OnToken starts the cloud upload, and OnUploaded returns to the
 * chain's thread to register the URL and take the next name. Each callback carries its own copy of
 * the Job, so mutex_ has only pending_ and busy_ to guard.
 */
#include "classroom/classroom_data_upload.h"

#include <QDir>
#include <QStringList>
#include <utility>

#include "classroom/api/classroom_api.h"
#include "foundation/convert_util.h"
#include "foundation/file_util.h"
#include "foundation/gzip_file.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"

namespace {

constexpr char kDataFileSuffix[] = ".txt";
// sizeof counts the closing null as well: 5 - 1 = 4.
constexpr size_t kDataFileSuffixLength = sizeof(kDataFileSuffix) - 1;

bool EndsWithDataSuffix(const std::string& name) {
  // Strictly longer, so a bare ".txt" with nothing before the suffix is refused.
  return name.size() > kDataFileSuffixLength &&
         name.compare(name.size() - kDataFileSuffixLength, kDataFileSuffixLength,
                      kDataFileSuffix) == 0;
}

}  // namespace

ClassroomDataUpload::ClassroomDataUpload(Ports ports) : ports_(std::move(ports)) {}

bool ClassroomDataUpload::ParseDataFileName(const std::u16string& name, NameParts* parts) {
  const std::string text = UTF16ToUTF8(name);
  std::vector<std::string> pieces;
  if (EndsWithDataSuffix(text)) {
    // "12_3_1700_tea.txt" loses its last 4 characters and splits into 12, 3, 1700 and tea; the
    // first three become the NameParts.
    SplitNonEmpty(text.substr(0, text.size() - kDataFileSuffixLength), "_", pieces);
  }
  // The numbers go into request paths and keys: plain decimals only.
  if (pieces.size() != 4 || !ClassroomApi::IsPlainDecimal(pieces[0]) ||
      !ClassroomApi::IsPlainDecimal(pieces[1]) || !ClassroomApi::IsPlainDecimal(pieces[2])) {
    LOG_LINE(LV_ERR, u"ClassroomDataUpload: not a lesson data file name, skipped: {0}")
        .Append(name);
    return false;
  }
  *parts = NameParts{pieces[0], pieces[1], pieces[2]};
  return true;
}

// With now_ms 1700000000000, item 12 and count 3 this gives "download=1700000000000_12_3_tea.gz".
// The clock value keeps a later attempt at the same lesson from reusing the name.
std::string ClassroomDataUpload::CompressedName(int64_t now_ms, const NameParts& parts) {
  return "download=" + std::to_string(now_ms) + "_" + parts.itemId + "_" + parts.lessonCount +
         "_tea.gz";
}

bool ClassroomDataUpload::IsBusy() {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

void ClassroomDataUpload::Push(const std::u16string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(name);
  // A running chain will reach the new name by itself. Testing and setting busy_ under one lock
  // lets only one of two simultaneous pushes start a chain.
  if (busy_) {
    return;
  }
  LOG_LINE(LV_INF, u"ClassroomManager::OnPushCourseFile, file: {0}").Append(name);
  busy_ = true;
  GoOn();
}

void ClassroomDataUpload::GoOn() {
  // post_chain must queue the step and not run it inline: Push gets here with mutex_ held, and
  // PopNext locks the same non-recursive mutex.
  ports_.post_chain(ToWeakCallback([this] { UploadNext(); }));
}

bool ClassroomDataUpload::PopNext(std::u16string* name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The empty test and the clearing of busy_ share one lock. A Push therefore either lands before
  // it and is popped here, or finds busy_ false and starts a new chain.
  if (pending_.empty()) {
    busy_ = false;
    LOG_LINE(LV_INF, u"ClassroomManager::OnUploadWbData return wb_file_path_list is empty.");
    return false;
  }
  *name = pending_.front();
  pending_.pop_front();
  return true;
}

void ClassroomDataUpload::UploadNext() {
  LOG_LINE(LV_INF, u"ClassroomManager::OnUploadWbData begin...");
  std::u16string name;
  // Files that fail in Prepare are passed over right here. The first good one leaves the loop
  // after its token request, and the callbacks resume the chain, so request_token has to answer or
  // busy_ stays set.
  while (PopNext(&name)) {
    Job job;
    if (!Prepare(name, &job)) {
      continue;
    }
    LOG_LINE(LV_INF, u"ClassrooomApi::PostFileToken gz file name: {0}").AppendString(job.gzName);
    ports_.request_token(
        job.gzName,
        ToWeakCallback([this, job](bool ok, const std::string& base_url, const std::string& token) {
          OnToken(job, ok, base_url, token);
        }));
    return;
  }
}

bool ClassroomDataUpload::Prepare(const std::u16string& name, Job* job) {
  if (!ParseDataFileName(name, &job->parts)) {
    return false;
  }
  // The names are appended without a separator, so the folder must already end with one.
  const std::u16string folder = ports_.folder();
  job->name = name;
  job->dataPath = folder + name;
  std::string content;
  if (!ReadFileToString(job->dataPath, content)) {
    LOG_LINE(LV_ERR, u"ClassroomManager::OnUploadWbData ReadFileToString failed. file path: {0}")
        .Append(job->dataPath);
    return false;
  }
  job->gzName = CompressedName(ports_.now_ms(), job->parts);
  job->gzPath = folder + UTF8ToUTF16(job->gzName);
  if (!WriteFileBytes(job->gzPath, content)) {
    LOG_LINE(LV_ERR, u"Classroom zip::CompressGz write gz file ERROR, gz full path: {0}")
        .Append(job->gzPath);
    // A failed write can leave part of an archive behind.
    DeleteFilePath(job->gzPath);
    return false;
  }
  return true;
}

void ClassroomDataUpload::OnToken(const Job& job, bool ok, const std::string& base_url,
                                  const std::string& token) {
  if (!ok) {
    LOG_LINE(LV_ERR, u"ClassrooomApi::PostFileToken get Token ERROR, file: {0}")
        .AppendString(job.gzName);
    SkipAndGoOn(job);
    return;
  }
  LOG_LINE(LV_INF, u"ClassroomManager::QiNiuUploadGZFile file name: {0}, file_path: {1}")
      .AppendString(job.gzName)
      .Append(job.gzPath);
  ports_.upload(job.gzName, job.gzPath, token, base_url,
                ToWeakCallback([this, job](bool uploaded, const std::string& url) {
                  OnUploaded(job, uploaded, url);
                }));
}

void ClassroomDataUpload::OnUploaded(const Job& job, bool ok, const std::string& url) {
  // Success without a URL counts as a failure, because registration has nothing to send.
  if (!ok || url.empty()) {
    LOG_LINE(LV_ERR, u"Classroom QiNiuUploadGZFile fail, file: {0}").AppendString(job.gzName);
    SkipAndGoOn(job);
    return;
  }
  // The upload may complete on any thread, so the rest is posted to the chain's thread. The next
  // file does not depend on how this registration turns out.
  ports_.post_chain(ToWeakCallback([this, job, url] {
    LOG_LINE(LV_INF, u"ClassroomManager::AfterQiniuUplaoded url {0}, file_path {1}")
        .AppendString(url)
        .Append(job.gzPath);
    Register(job, url);
    UploadNext();
  }));
}

void ClassroomDataUpload::Register(const Job& job, const std::string& url) {
  // The callback captures copies and not this, so the files are still cleaned up if the uploader
  // is gone by then. The archive goes in both outcomes, the data file only once the service has
  // accepted the URL.
  ports_.register_data(job.parts.itemId, job.parts.lessonCount, url, [job, url](bool ok) {
    if (!ok) {
      LOG_LINE(LV_ERR, u"wb file post gz file failed, lesson_id {0}, url {1}")
          .AppendString(job.parts.lessonCount)
          .AppendString(url);
      DeleteFilePath(job.gzPath);
      return;
    }
    DeleteFilePath(job.gzPath);
    DeleteFilePath(job.dataPath);
    LOG_LINE(LV_INF, u"wb file post gz file lesson_id {0}, url {1}")
        .AppendString(job.parts.lessonCount)
        .AppendString(url);
  });
}

void ClassroomDataUpload::SkipAndGoOn(const Job& job) {
  // The data file stays for the next start-up scan, which makes a new archive.
  DeleteFilePath(job.gzPath);
  GoOn();
}

void ClassroomDataUpload::ScanLeftovers(
    const std::function<void(const std::u16string& name)>& accepted) {
  // QDir matches the pattern without regard to case by default, so "A.TXT" is listed too;
  // ParseDataFileName then refuses it, as its suffix test is case-sensitive.
  const QStringList names =
      QDir(QString::fromStdU16String(ports_.folder())).entryList({"*.txt"}, QDir::Files);
  for (const QString& entry : names) {
    const std::u16string name = entry.toStdU16String();
    NameParts parts;
    if (!ParseDataFileName(name, &parts)) {
      continue;
    }
    LOG_LINE(LV_INF, u"ClassroomManager::OnFetchTeaClassroomPdata, course_id: {0}, file_name: {1}")
        .AppendString(parts.itemId)
        .Append(name);
    // accepted is captured by copy because the answer may come after the scan has returned and the
    // caller's function object is gone.
    ports_.can_upload(parts.itemId, ToWeakCallback([name, accepted](bool ok) {
                        if (!ok) {
                          LOG_LINE(LV_ERR,
                                   u"ClassroomManager::OnFetchTeaClassroomPdata refused, file: {0}")
                              .Append(name);
                          return;
                        }
                        accepted(name);
                      }));
  }
}
