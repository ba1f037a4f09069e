#pragma once

#include <atomic>
#include <functional>
#include <string>

using UploadDoneCallback = std::function<void(bool ok, const std::string& text)>;
using UploadProgressCallback = std::function<void(double value)>;

struct QiNiuUploadInfo {
  std::u16string key;
  std::u16string filePath;
  std::u16string extra;
  std::string token;
  std::string baseUrl;
  // The file's MD5, as MakeUploadKey found it.
  std::string md5;
};

struct ResumableUploadJob {
  std::string prefix;
  std::string token;
  std::string key;
  std::u16string filePath;
  std::u16string stateFolder;
  // The file's MD5 from MakeUploadKey; read from the file when empty.
  std::string md5;
  UploadProgressCallback progress;
  UploadDoneCallback done;
};

// Set when the main window closes: every running block upload stops at its next
// notification and reports failure.
extern std::atomic<bool> QiniuUploadAbort;

// Uploads to the cloud store on the calling thread; done runs before the call returns.
class QiniuMultiUpload {
public:
  bool UploadFile(QiNiuUploadInfo info, const UploadDoneCallback& done);
  // Progress as a fraction from 0 to 1; starts from the first block every time.
  bool ResumableUploadFile(QiNiuUploadInfo info, const UploadProgressCallback& progress,
                           const UploadDoneCallback& done);
  // Progress in percent; finished blocks are kept in the file's state folder so a
  // later call with the same key continues after them. A prefix that is not one
  // plain folder name fails the upload.
  void ResumableUploadWithProgress(ResumableUploadJob* job);
  // A key kept in the file's state folder, so the same file keeps its key; an
  // empty key, and no folder, for a prefix that is not one plain folder name.
  // Fills info->md5 for the upload, which then reads the file no more than once.
  void MakeUploadKey(std::string prefix, QiNiuUploadInfo* info, const std::u16string& stateFolder);

  // stateFolder + prefix + "/" + md5 + "/".
  static std::u16string StateFolderOf(const std::u16string& stateFolder, const std::string& prefix,
                                      const std::string& md5);
  static std::string FileMd5(const std::u16string& path);
};
