/*
 * Describes a file message for its bubble: where the file lies locally and remotely, its name,
 * size and checksum, and the state of its transfer. The setters only store what they are given.
 */
#pragma once

#include <cstdint>
#include <string>

#include "im/model/base_bubble_info.h"
#include "im/model/upload_progress_holder.h"

enum FileTransferState : uint8_t {
  kFileTransferNone = 0,
  kFileTransferSending = 1,
};

// Kind 6: a file.
class FileBubbleInfo : public BaseBubbleInfo {
public:
  FileBubbleInfo() { kind = kBubbleFile; }

  void SetUrl(const std::string& value) { url = value; }
  void SetMd5(const std::string& value) { md5 = value; }
  void SetDisplayName(const std::string& value) { display_name = value; }
  void SetExtension(const std::string& value) { extension = value; }
  void SetLocalPath(const std::u16string& value) { local_path = value; }
  void SetFileSize(int64_t value) { file_size = value; }

  std::string url;
  std::u16string local_path;
  std::string md5;
  int64_t file_size = 0;
  std::string display_name;
  std::string extension;
  // While this says sending, the bubble reads its progress through the pointer below, so the
  // holder's owner must keep it alive that long.
  uint8_t transfer_state = kFileTransferNone;
  // Not owned; set together with transfer state 1.
  UploadProgressHolder* upload_progress = nullptr;
};
