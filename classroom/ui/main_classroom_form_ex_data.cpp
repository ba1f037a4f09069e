// The group-class window's lesson data: the records, the file and the upload
// a student asks for during the class.
#include <ctime>

#include "classroom/ui/classroom_panels.h"
#include "classroom/ui/main_classroom_form_ex.h"

#include "classroom/classroom_camera_reports.h"
#include "foundation/queued_on_gui.h"
#include "foundation/class_online_log_line.h"
#include "foundation/file_util.h"
#include "foundation/gzip_file.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "foundation/user_folders.h"
#include "lesson/core/lesson_command_type.h"

namespace {

// Creation is tried only when the folder does not exist yet. If that fails too, the failure is
// logged and the app data folder is returned, so the caller gets a path to write to in both cases.
std::u16string DataFolderOrAppData() {
  std::u16string folder = GetO2OTempDir();
  if (FilePathExists(folder, true) || CreateDirectoryRecursive(folder)) {
    return folder;
  }
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"Create Local Dir Failed {0}").Append(folder);
  return GetAppDataDir();
}

}  // namespace

// Picks the record file once. Without a course id there is nothing to record for, and once the
// recorder has a file name later calls return early, so records already being written stay in the
// same file.
void MainClassroomFormEx::InitWBDataFile() {
  if (room_info_.course.id.empty() || !recorder_->FileName().empty()) {
    return;
  }
  int64_t item_id = 0;
  StringToInt64(room_info_.course.itemId, &item_id);
  std::u16string folder = GetO2OTempDir();
  if (!FilePathExists(folder, true) && !CreateDirectoryRecursive(folder)) {
    CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"Create Local Dir Failed {0}").Append(folder);
  }
  recorder_->PickFile(folder, item_id, room_info_.lessonCount);
}

void MainClassroomFormEx::OnWriteFile() { recorder_->Flush(); }

void MainClassroomFormEx::AppendWbRecord(const std::string& text) { recorder_->Append(text); }

void MainClassroomFormEx::SlotAgoraMessageChannelReceive(std::string channel, std::string account,
                                                         uint32_t, std::string message) {
  // Text from another channel is dropped here, before it can reach the record, the camera reports
  // or the lesson core.
  if (channel != room_info_.channelName) {
    return;
  }
  AppendWbRecord(message);
  ReportCameraStates(account, message);
  CLASSROOM_PORT(ports_, handleDataChannelMessage, message);
}

// Camera reports are read where the text's sender is known: a member speaks
// only for its own user id, and the lesson core drops the sender.
void MainClassroomFormEx::ReportCameraStates(const std::string& account,
                                             const std::string& message) {
  // Membership is tested before getMember because the record returned for an absent account is the
  // empty place's, whose user id says nothing about the sender.
  if (!CLASSROOM_PORT(ports_, isMember, account)) {
    return;
  }
  const CommonCommandInfoVec reports = ClassroomCameraReports::FromText(message);
  if (!reports.empty()) {
    SlotCommandCamaraStaus(reports, CLASSROOM_PORT(ports_, getMember, account).userId);
  }
}

void MainClassroomFormEx::SlotCommandClassStartUpload() { UploadWbData(); }

void MainClassroomFormEx::UploadWbData() {
  std::string data;
  // A failed snapshot ends the upload silently, while a successful but empty one still sends
  // TEA_CLASS_UPLOADED with an empty url, so the command goes out even when there is nothing to
  // upload.
  if (!recorder_->Snapshot(&data)) {
    return;
  }
  if (data.empty()) {
    CLASSROOM_PORT(ports_, sendClassCommand, TEA_CLASS_UPLOADED, "", nullptr);
    return;
  }
  CompressAndUploadWbData(data);
}

void MainClassroomFormEx::CompressAndUploadWbData(const std::string& data) {
  std::u16string folder = DataFolderOrAppData();
  // Whole seconds and the room id make up the name: NowMs() 1700000000123 in room 42 gives
  // 1700000000_42_tea.gz.
  std::string name = std::to_string(NowMs() / 1000) + "_" +
                     std::to_string(static_cast<int64_t>(room_info_.neteaseRoomId)) + "_tea.gz";
  // The name is appended without a separator, so the folder has to end with one.
  std::u16string path = folder + QString::fromStdString(name).toStdU16String();
  if (!WriteFileBytes(path, data)) {
    CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"CompressGZ failed.");
    return;
  }
  // The steps run in reverse of how they are written: postFileToken asks for a token, token_done
  // starts the upload, and uploaded emits the success signal. A non-zero code, a failed upload or
  // an empty url stops the chain there, with no signal emitted and the local file left on disk.
  ClassroomWindowPorts::UploadDone uploaded = WeakOnGui<ClassroomWindowPorts::UploadDone>(
      *this, [this, path](bool success, const std::string& url) {
        if (success && !url.empty()) {
          emit SignalQiniuUploadSuccess(url, path);
        }
      });
  ClassroomWindowPorts::TokenDone token_done = WeakOnGui<ClassroomWindowPorts::TokenDone>(
      *this, [this, name, path, uploaded](int code, const std::u16string&,
                                          const std::string& base_url, const std::string& token) {
        if (code == 0) {
          CLASSROOM_PORT(ports_, uploadFile, name, path, token, base_url, uploaded);
        }
      });
  CLASSROOM_PORT(ports_, postFileToken, name, token_done);
}

// The local copy is deleted only here, once the upload has given a url; the class then gets that
// url with the command that UploadWbData sends empty.
void MainClassroomFormEx::SlotQiniuUploadSuccess(std::string url, std::u16string file) {
  DeleteFilePath(file);
  CLASSROOM_PORT(ports_, sendClassCommand, TEA_CLASS_UPLOADED, url.c_str(), nullptr);
}
