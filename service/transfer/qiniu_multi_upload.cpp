/*
 * Uploads files to Qiniu storage, either in one request or in blocks that can be resumed. For an
 * upload that survives a restart, MakeUploadKey comes first: it makes a state folder named after
 * the prefix and the file's MD5 and fixes the object key there. ResumableUploadWithProgress then
 * finds the same folder, offers the library the blocks saved earlier and records new ones as they
 * finish. The calls block, and done runs on the calling thread before they return.
 */
#include "service/transfer/qiniu_multi_upload.h"

#include <cstring>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/secret_mask.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "platform/nim/nim_tools.h"
#include "platform/qiniu/qiniu_file.h"
#include "platform/qiniu/qiniu_io.h"
#include "platform/qiniu/qiniu_rio.h"
#include "service/transfer/upload_state_file.h"

// One flag for the whole process. The notification callbacks read it, so it affects block uploads
// but not UploadFile. ResumableUploadFile and MakeUploadKey clear it; ResumableUploadWithProgress
// does not, so an abort requested after MakeUploadKey still holds when the upload begins.
std::atomic<bool> QiniuUploadAbort{false};

namespace {

// 4 MiB, the size of every block but possibly the last; an offset equal to it marks a full block.
constexpr uint32_t kBlockSize = 4194304;
// The library reports a finished call as HTTP does.
constexpr int kQiniuOk = 200;

// The library's client for the length of one operation.
class LibraryContext {
public:
  LibraryContext() {
    Qiniu_Servend_Init(-1);
    Qiniu_Rgn_Disable();
    Qiniu_Client_InitNoAuth(&client_, 1024);
  }
  // The response buffers belong to the client, so errors must be reported before this runs. That
  // is why Finish is called inside the scope that holds the context.
  ~LibraryContext() {
    Qiniu_Client_Cleanup(&client_);
    Qiniu_Servend_Cleanup();
  }
  Qiniu_Client& Client() { return client_; }

private:
  Qiniu_Client client_;
};

// Gives 0 when the file cannot be opened or its details cannot be read.
int64_t LocalFileSize(const std::string& path) {
  Qiniu_File* file = nullptr;
  Qiniu_FileInfo info;
  int64_t size = 0;
  if (Qiniu_File_Open(&file, path.c_str()).code == kQiniuOk) {
    if (Qiniu_File_Stat(file, &info).code == kQiniuOk) {
      size = Qiniu_FileInfo_Fsize(info);
    }
    Qiniu_File_Close(file);
  }
  return size;
}

// Per-block offsets and the figures each notification reports.
struct UploadTracker {
  int64_t size = 0;
  std::vector<uint32_t> offsets;
  UploadProgressCallback progress;
  // Multiplies the fraction before it is reported: 1.0 gives 0 to 1, 100.0 gives a percentage.
  double scale = 1.0;
  // Borrowed from ResumableUploadWithProgress and set only there, together with stateFile and
  // blockCount; NotifyAndSave needs all three.
  std::vector<UploadBlockState>* states = nullptr;
  std::u16string stateFile;
  int blockCount = 0;

  // Stores the latest offset of one block and returns the uploaded share of the file. For 10 MiB
  // in three blocks with offsets 4194304, 2097152 and 0, the sum is 6291456 of 10485760, so 0.6.
  // Offsets replace each other rather than add up, so a block that starts again lowers the share.
  double Record(int index, uint32_t offset) {
    if (index >= static_cast<int>(offsets.size())) {
      offsets.resize(index + 1, 0);
    }
    offsets[index] = offset;
    int64_t sum = 0;
    for (uint32_t value : offsets) {
      sum += value;
    }
    const double fraction = static_cast<double>(sum) / static_cast<double>(size);
    LOG_LINE(LV_DBG, u"Fsize: {0}, BlkIndex: {1}, Offset: {2}, progress: {3}")
        .AppendInt64(size)
        .AppendInt64(index)
        .AppendInt64(offset)
        .AppendString(FormatString("%.2f", fraction));
    return fraction;
  }
};

int NotifyProgress(void* receiver, int index, int /*size*/, Qiniu_Rio_BlkputRet* ret) {
  auto* tracker = static_cast<UploadTracker*>(receiver);
  const double fraction = tracker->Record(index, ret->offset);
  if (tracker->progress) {
    tracker->progress(fraction * tracker->scale);
  }
  // A result of 1 tells the library that the upload should not go on.
  return QiniuUploadAbort.load() ? 1 : 0;
}

int NotifyAndSave(void* receiver, int index, int size, Qiniu_Rio_BlkputRet* ret) {
  auto* tracker = static_cast<UploadTracker*>(receiver);
  NotifyProgress(receiver, index, size, ret);
  // Offset 0 is also a block that lost its context: saving it keeps a later attempt
  // from offering the store that context again.
  if (ret->offset % kBlockSize == 0 || index == tracker->blockCount - 1) {
    LOG_LINE(LV_DBG, u"Write block {0} progress").AppendInt64(index);
    // The index must lie within the states, which hold one entry for each block of the file.
    UploadBlockState& state = (*tracker->states)[index];
    state.hasCtx = ret->ctx != nullptr;
    state.ctx = ret->ctx != nullptr ? ret->ctx : "";
    state.host = ret->host != nullptr ? ret->host : "";
    state.checksum = ret->checksum != nullptr ? ret->checksum : "";
    state.crc32 = ret->crc32;
    state.offset = ret->offset;
    // The file is rewritten whole, with the states of all blocks, not only the one that changed.
    WriteStringToFile(tracker->stateFile, UploadStateFile::ProgressFileText(*tracker->states));
  }
  return QiniuUploadAbort.load() ? 1 : 0;
}

void ReportFailure(Qiniu_Client& client, const std::string& path, const Qiniu_Error& error) {
  LOG_LINE(LV_ERR, u"Upload File {0}, error code: {1}, message: {2}")
      .AppendString(path)
      .AppendInt64(error.code)
      .AppendText(error.message != nullptr ? error.message : "");
  // Headers and body may repeat credentials, so they are masked before they are logged.
  LOG_LINE(LV_ERR, u"response header: {0} response body: {1}")
      .AppendString(MaskSecrets(Qiniu_Buffer_CStr(&client.respHeader)))
      .AppendString(MaskSecrets(Qiniu_Buffer_CStr(&client.b)));
}

bool Finish(Qiniu_Client& client, const std::string& path, const Qiniu_Error& error) {
  if (error.code == kQiniuOk) {
    LOG_LINE(LV_INF, u"Upload File {0} success.").AppendString(path);
    return true;
  }
  ReportFailure(client, path, error);
  return false;
}

void Report(const UploadDoneCallback& done, bool ok, const QiNiuUploadInfo& info) {
  if (done) {
    // On success the text is the public address, base URL plus key; on failure it is a fixed
    // message.
    done(ok, ok ? info.baseUrl + NativePath(info.key) : std::string("upload error"));
  }
}

}  // namespace

// "s/", "p" and "ab" give "s/p/ab/". MakeUploadKey and ResumableUploadWithProgress both build the
// path here, so the key file and the progress file share a folder.
std::u16string QiniuMultiUpload::StateFolderOf(const std::u16string& stateFolder,
                                               const std::string& prefix, const std::string& md5) {
  return stateFolder + UTF8ToUTF16(prefix) + u"/" + UTF8ToUTF16(md5) + u"/";
}

std::string QiniuMultiUpload::FileMd5(const std::u16string& path) {
  char* digest = nim_tool_get_file_md5(UTF16ToUTF8(path).c_str());
  // The digest is copied before its buffer goes back to the SDK; a missing digest becomes an empty
  // string.
  const std::string md5 = digest != nullptr ? digest : "";
  nim_global_free_buf(digest);
  return md5;
}

bool QiniuMultiUpload::UploadFile(QiNiuUploadInfo info, const UploadDoneCallback& done) {
  const std::string path = NativePath(info.filePath);
  bool ok = false;
  {
    LibraryContext context;
    // Upload tokens never reach the log.
    LOG_LINE(LV_DBG, u"token:{0},base:{1},name:{2},file:{3}")
        .AppendText("***")
        .AppendString(info.baseUrl)
        .Append(info.key)
        .Append(info.filePath);
    Qiniu_Io_PutRet ret;
    const std::string key = NativePath(info.key);
    const Qiniu_Error error = Qiniu_Io_PutFile(&context.Client(), &ret, info.token.c_str(),
                                               key.c_str(), path.c_str(), nullptr);
    ok = Finish(context.Client(), path, error);
  }
  Report(done, ok, info);
  // The return value says nothing about the upload; its outcome goes to done.
  return true;
}

// Sends the file in blocks but keeps no state on disk, so each call starts from the first block.
bool QiniuMultiUpload::ResumableUploadFile(QiNiuUploadInfo info,
                                           const UploadProgressCallback& progress,
                                           const UploadDoneCallback& done) {
  // An abort meant for an earlier upload would otherwise stop this one at its first notification.
  QiniuUploadAbort = false;
  const std::string path = NativePath(info.filePath);
  bool ok = false;
  {
    LibraryContext context;
    UploadTracker tracker;
    tracker.size = LocalFileSize(path);
    tracker.offsets.assign(Qiniu_Rio_BlockCount(tracker.size), 0);
    tracker.progress = progress;
    Qiniu_Rio_PutExtra extra;
    extra.notifyRecvr = &tracker;
    extra.notify = NotifyProgress;
    Qiniu_Rio_PutRet ret;
    const std::string key = NativePath(info.key);
    const Qiniu_Error error = Qiniu_Rio_PutFile(&context.Client(), &ret, info.token.c_str(),
                                                key.c_str(), path.c_str(), &extra);
    ok = Finish(context.Client(), path, error);
  }
  // The context is gone by now, so a done callback may start another upload that sets the library
  // up again.
  Report(done, ok, info);
  return true;
}

void QiniuMultiUpload::ResumableUploadWithProgress(ResumableUploadJob* job) {
  const std::string path = NativePath(job->filePath);
  bool ok = false;
  // The prefix comes from the service: as more than one folder name it would move
  // where state folders are made and deleted.
  if (IsPlainFileName(job->prefix)) {
    LibraryContext context;
    UploadTracker tracker;
    tracker.size = LocalFileSize(path);
    tracker.blockCount = Qiniu_Rio_BlockCount(tracker.size);
    tracker.offsets.assign(tracker.blockCount, 0);
    tracker.progress = job->progress;
    tracker.scale = 100.0;
    // Hashing reads the whole file, so a digest the job already carries is used instead.
    const std::string md5 = job->md5.empty() ? FileMd5(job->filePath) : job->md5;
    const std::u16string folder = StateFolderOf(job->stateFolder, job->prefix, md5);
    tracker.stateFile = folder + UTF8ToUTF16(md5) + u".progress";
    LOG_LINE(LV_DBG, u"Local progress file is {0}").Append(tracker.stateFile);

    std::vector<UploadBlockState> states(tracker.blockCount);
    std::vector<UploadBlockState> saved;
    std::string text;
    // Without a readable and valid progress file the upload simply starts from the beginning.
    const bool resumed = ReadFileToString(tracker.stateFile, text) &&
                         UploadStateFile::ParseProgressFile(text, tracker.blockCount, saved);
    std::vector<Qiniu_Rio_BlkputRet> progresses(tracker.blockCount);
    for (size_t i = 0; resumed && i < saved.size(); ++i) {
      states[i] = saved[i];
      // Earlier blocks count from the first report on: with block 0 of a 10 MiB file saved as
      // full, 1 MiB of block 1 reports 50, not 10.
      tracker.offsets[i] = saved[i].offset;
    }
    for (size_t i = 0; i < states.size(); ++i) {
      // These pointers refer to the strings in states, which must stay unchanged until
      // Qiniu_Rio_PutFile returns.
      progresses[i].ctx = states[i].hasCtx ? states[i].ctx.c_str() : nullptr;
      progresses[i].host = states[i].hasCtx ? states[i].host.c_str() : nullptr;
      progresses[i].checksum = states[i].hasCtx ? states[i].checksum.c_str() : nullptr;
      progresses[i].crc32 = states[i].crc32;
      progresses[i].offset = states[i].offset;
    }
    // The library reads the earlier blocks before the first notification rewrites them.
    std::vector<UploadBlockState> written = states;
    tracker.states = &written;
    Qiniu_Rio_PutExtra extra;
    extra.notifyRecvr = &tracker;
    extra.notify = NotifyAndSave;
    if (resumed) {
      extra.progresses = progresses.data();
      extra.blockCnt = saved.size();
    }
    Qiniu_Rio_PutRet ret;
    const Qiniu_Error error = Qiniu_Rio_PutFile(&context.Client(), &ret, job->token.c_str(),
                                                job->key.c_str(), path.c_str(), &extra);
    ok = Finish(context.Client(), path, error);
    // Only success removes the state, including the stored key, so the next upload of this file
    // gets a new key. After a failure it stays for another attempt.
    if (ok && FilePathExists(folder, true)) {
      // The path ends with a separator, which is cut off before the folder is deleted.
      DeleteDirectoryTree(folder.substr(0, folder.size() - 1));
    }
  }
  if (job->done) {
    // Here done receives the object key, not an address, and an empty string on failure or a
    // refused prefix.
    job->done(ok, ok ? job->key : std::string());
  }
}

// Chooses the object key and fills info->md5 and info->key. An empty key tells the caller that the
// prefix was refused.
void QiniuMultiUpload::MakeUploadKey(std::string prefix, QiNiuUploadInfo* info,
                                     const std::u16string& stateFolder) {
  QiniuUploadAbort = false;
  if (!IsPlainFileName(prefix)) {
    info->key.clear();
    return;
  }
  const std::string md5 = FileMd5(info->filePath);
  info->md5 = md5;
  const std::u16string folder = StateFolderOf(stateFolder, prefix, md5);
  if (!FilePathExists(folder, true)) {
    CreateDirectoryRecursive(folder);
  }
  // Prefix "p", digest "ab" and time 1700000000000 give "pedu_pc_ab_1700000000000". The time makes
  // a new key differ from earlier ones for the same file.
  std::string key = prefix + "edu_pc_" + md5 + "_" + std::to_string(GetCurrentTimeMs());
  const std::u16string key_file = folder + UTF8ToUTF16(md5) + u".key";
  if (FilePathExists(key_file, false)) {
    std::string text;
    std::string stored;
    if (ReadFileToString(key_file, text) && UploadStateFile::ParseKeyFile(text, stored)) {
      // A further attempt at the same file takes the first attempt's key, so the saved blocks and
      // the key stay together.
      key = stored;
    }
  } else {
    WriteStringToFile(key_file, UploadStateFile::KeyFileText(key));
  }
  info->key = UTF8ToUTF16(key);
}
