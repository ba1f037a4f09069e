// Uploads of decks and videos, the conversion poll of the PPT page and the
// strip that tells why a conversion failed.
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <set>
#include <thread>

#include "courseware/api/courseware_api.h"
#include "courseware/api/courseware_replies.h"
#include "courseware/courseware_info_manager.h"
#include "courseware/ui/base_file_item.h"
#include "courseware/ui/my_courseware_content_widget.h"
#include "courseware/ui/ppt_file_item.h"
#include "courseware/ui/video_file_item.h"
#include "foundation/app_config.h"
#include "foundation/convert_util.h"
#include "foundation/file_util.h"
#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "service/api_caller.h"
#include "service/current_user_info.h"
#include "service/transfer/qiniu_multi_upload.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/existing_folder.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"

namespace {

// Counted in UTF-16 units of the stem; the extension comes on top, so an upload name may be longer
// than 10.
constexpr int kUploadVideoNameLength = 10;

// Blocks in a modal dialog and returns an empty string when it is cancelled. *folder is both the
// starting place and a result: it changes on acceptance, so the next dialog opens where the last
// file was picked. AnyFile also accepts a typed name that does not exist, which UploadFile catches
// through the size.
QString AskForUploadFile(QWidget* parent, int kind, QString* folder) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setViewMode(QFileDialog::Detail);
  if (kind == 3) {
    dialog.setNameFilter(QString::fromLocal8Bit("*.ppt *.pptx *.pdf"));
    dialog.setWindowTitle(GetLiteralText("upload_courseware"));
  } else {
    // Patterns of one filter are parted by spaces: with ";" it matches no file at all.
    dialog.setNameFilter("*.avi *.mpg *.mpeg *.wmv *.mp4 *.mkv *.mov");
    dialog.setWindowTitle(GetLiteralText("upload_vedio"));
  }
  dialog.setDirectory(ExistingFolder(*folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return QString();
  }
  *folder = dialog.directory().absolutePath();
  return dialog.selectedFiles().front();
}

void MakeVideoUploadKey(const std::string& prefix, QiNiuUploadInfo* upload,
                        const std::u16string& state_folder) {
  QiniuMultiUpload().MakeUploadKey(prefix, upload, state_folder);
}

// Shared by all content widgets, like the desktop opener. UploadVideo copies the maker before
// posting its task, so replacing it later does not affect a key already being made.
MyCoursewareContentWidget::VideoKeyMaker& UploadVideoKeyMaker() {
  static MyCoursewareContentWidget::VideoKeyMaker maker = &MakeVideoUploadKey;
  return maker;
}

}  // namespace

// An empty maker restores the default instead of being stored, so UploadVideo can call what it
// gets without a test.
void MyCoursewareContentWidget::SetVideoKeyMaker(VideoKeyMaker maker) {
  UploadVideoKeyMaker() = maker ? std::move(maker) : &MakeVideoUploadKey;
}

// Must run before tiles can be clicked or hovered, since those handlers use wid_msg_, lb_msg_ and
// message_timer_ unchecked. The strip is a child of the page but in none of its layouts: it floats
// at a fixed position, raised above its siblings, and starts hidden.
void MyCoursewareContentWidget::BuildMessageStrip() {
  wid_msg_ = new QWidget(this);
  auto* layout_msg = new QVBoxLayout(wid_msg_);
  layout_msg->setSpacing(0);
  layout_msg->setContentsMargins(0, 0, 0, 0);
  layout_msg->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  lb_msg_ = new QLabel(wid_msg_);
  lb_msg_->setAlignment(Qt::AlignCenter);
  lb_msg_->setWordWrap(true);
  // The reason of a failed conversion is shown literally; with automatic detection, text that
  // looks like markup would be rendered as rich text.
  lb_msg_->setTextFormat(Qt::PlainText);
  row->addWidget(lb_msg_);
  row->addStretch(1);
  layout_msg->addLayout(row);
  layout_msg->addStretch(1);
  wid_msg_->move(258, 145);
  wid_msg_->raise();
  SetObjectNameAndRefresh(wid_msg_, "wid_29");
  wid_msg_->setFixedWidth(260);
  wid_msg_->setMinimumHeight(100);
  SetObjectNameAndRefresh(lb_msg_, "lb_text_28");
  lb_msg_->setFixedWidth(220);
  ApplyShadowEffect(GetGreyShadowEffect(0.8), wid_msg_);
  wid_msg_->hide();
  wid_msg_->installEventFilter(this);
  // The timer is not single-shot, so it would fire again after hiding the strip;
  // SlotWidMsgDisappear stops it.
  message_timer_ = new QTimer(this);
  connect(message_timer_, &QTimer::timeout, this, &MyCoursewareContentWidget::SlotWidMsgDisappear);
}

// Also the target of the reupload button in ShowUploadError, so a retry starts with picking a file
// again. Kinds other than 2 and 3 have no upload.
void MyCoursewareContentWidget::SlotOpenFile() {
  if (kind_ != 2 && kind_ != 3) {
    return;
  }
  const QString path = AskForUploadFile(this, kind_, &upload_folder_);
  if (!path.isEmpty()) {
    UploadFile(path.toStdU16String());
  }
}

// The size is read as disk work and the upload goes on when it arrives. A missing file travels as
// -1, which SizeAllowed refuses, so it ends in the same toast as a file of a wrong size. The kind
// is checked here too, because a path can come in without the dialog.
void MyCoursewareContentWidget::UploadFile(const std::u16string& path) {
  if (kind_ != 2 && kind_ != 3) {
    return;
  }
  PostDiskWork(
      *this, [path] { return FilePathExists(path, false) ? GetFileSize64(path) : int64_t{-1}; },
      [this, path](int64_t size) {
        if (kind_ == 3) {
          UploadPPT(path, size);
        } else {
          UploadVideo(path, size);
        }
      });
}

// The limit itself is excluded and the smallest size accepted is 1: with a limit of 100, 99 passes
// while 100, 0 and the -1 of a missing file do not. Kinds other than 2 are measured by the deck
// limit.
bool MyCoursewareContentWidget::SizeAllowed(int kind, int64_t size) {
  const int64_t limit = kind == 2 ? kVideoSizeLimit : kPPTSizeLimit;
  return size >= 1 && size < limit;
}

// The extension must carry its dot. Case does not matter, so ".PPTX" gives 2, and 0 means that it
// is no deck, which CheckLocalFile treats as a refusal.
int MyCoursewareContentWidget::KindByExtension(const std::u16string& extension) {
  const QString lower = QString::fromStdU16String(extension).toLower();
  if (lower == ".ppt") {
    return 1;
  }
  if (lower == ".pptx") {
    return 2;
  }
  return lower == ".pdf" ? 3 : 0;
}

// The outputs are written after the tests have passed, so a caller's variables stay untouched on
// failure. The order of the tests matters: GetFileExtension fills the string that KindByExtension
// then reads.
bool MyCoursewareContentWidget::CheckLocalFile(const std::u16string& path, int64_t size,
                                               std::u16string* out_path, std::u16string* out_name,
                                               int* out_kind) {
  std::u16string extension;
  std::u16string name;
  if (size <= 0 ||
      !GetFileExtension(path, extension) || KindByExtension(extension) == 0 ||
      !GetFileNameFromPath(path, name) || name.empty()) {
    return false;
  }
  *out_path = path;
  *out_name = name;
  *out_kind = KindByExtension(extension);
  return true;
}

// Removes the extension wherever it occurs in the name, cuts the rest to 10 units and puts the
// extension back once. "holiday-in-rome.mp4" becomes "holiday-in.mp4", and "a.mp4.mp4" becomes
// "a.mp4".
std::u16string MyCoursewareContentWidget::VideoUploadName(const std::u16string& path) {
  std::u16string name;
  std::u16string extension;
  GetFileNameFromPath(path, name);
  GetFileExtension(path, extension);
  std::u16string stem = name;
  // Finding an empty string succeeds at once and erasing nothing makes no progress, so without
  // this test a file with no extension would loop forever.
  if (!extension.empty()) {
    for (size_t at = stem.find(extension); at != std::u16string::npos;
         at = stem.find(extension, at)) {
      stem.erase(at, extension.size());
    }
  }
  if (stem.size() > kUploadVideoNameLength) {
    stem.resize(kUploadVideoNameLength);
  }
  return stem + extension;
}

// Both checks come before the tile is made, so a refused file leaves no trace on the page. The
// tile then goes to the top of the layout and stands for the upload; it joins file_tiles_ when
// SlotUploadPPTComplete gets a good answer.
void MyCoursewareContentWidget::UploadPPT(const std::u16string& path, int64_t size) {
  if (!SizeAllowed(3, size)) {
    ShowToast(FormatWString(QObject::tr("COURSEWARE_PPT_FILE_SIZE").toStdU16String(), 100), 3);
    return;
  }
  std::u16string checked_path;
  std::u16string name;
  int ppt_kind = 0;
  if (!CheckLocalFile(path, size, &checked_path, &name, &ppt_kind)) {
    return;
  }
  auto* tile = new PPTFileItem(100, 100, nullptr);
  const std::function<void(double)> progress = tile->StartProgress();
  const std::string url = AppConfig::GetHost("API_PPT_HOST") + "/courseware/external/files";
  file_layout_->InsertWidget(0, tile);
  H5DocItemInfo record;
  record.file_name = name;
  record.local_path = checked_path;
  // A local state for a deck still on its way up. PollPPTStates asks just for states 0 and 1, so
  // it passes this tile by.
  record.state = -1;
  tile->SetPPTInfo(record);
  tile->ShowInfo();
  scroll_area_file_->verticalScrollBar()->setValue(0);
  // The reply carries the tile's serial instead of a pointer, because the tile may be deleted
  // while the file is being sent; the slot looks it up again. WeakOnGui covers the page itself in
  // the same way.
  ApiCaller().AsyncUploadFiles(
      url, checked_path, name,
      WeakOnGui<ApiResultCallback>(*this,
                                   [this, serial = tile->Serial()](const ApiResult& result) {
                                     emit SignalUploadPPTComplete(serial, result);
                                   }),
      progress);
}

// Shows one of the two texts: the content when the headline is empty, otherwise the headline
// alone, with the content ignored. Deck failures pass the server's message as content, video
// failures pass a headline.
void MyCoursewareContentWidget::ShowUploadError(const std::u16string& headline,
                                                const std::u16string& content) {
  auto* pop_up = new ConfirmationPopUpForm(nullptr);
  pop_up->SetTitle(GetLiteralTextW("upload_error"));
  pop_up->ShowTextPage();
  if (headline.empty()) {
    pop_up->HideHeadline();
    pop_up->SetContent(content);
  } else {
    pop_up->SetHeadline(headline);
    pop_up->HideContent();
  }
  pop_up->SetRightButtonText(GetLiteralTextW("reupload"));
  pop_up->SetRightButtonCallback(ToWeakCallback([this] { SlotOpenFile(); }));
  pop_up->show();
}

// A tile that is gone ends the matter without a message. A transport or server error marks the
// tile, schedules its deletion and offers a new upload, while a good answer registers the tile and
// asks for the file list again.
void MyCoursewareContentWidget::SlotUploadPPTComplete(uint64_t tile_serial, ApiResult result) {
  BaseFileItem* ppt_file_item = LiveFileTile(tile_serial);
  if (ppt_file_item == nullptr) {
    return;
  }
  if (result.code != 0 || !result.parsed) {
    H5DocItemInfo record = ppt_file_item->GetPPTInfo();
    record.state = -2;
    ppt_file_item->SetPPTInfo(record);
    ppt_file_item->ShowInfo();
    // The deletion waits for the event loop, so the pointer stays valid for the rest of this slot.
    ppt_file_item->deleteLater();
    ShowUploadError(std::u16string(), UTF8ToUTF16(result.msg));
    return;
  }
  const Json::Value files = result.data["files"];
  // An answer without "files" yields a null value, which is not an array either, so it takes this
  // way out and the tile is removed.
  if (!files.isArray()) {
    ppt_file_item->deleteLater();
    return;
  }
  H5DocItemInfo record;
  // The same record is filled on each round, so with several entries the state and id tested below
  // are those left after the last one.
  for (const Json::Value& file : files) {
    CoursewareReplies::ParsePPTRecord(file, record);
  }
  file_tiles_.insert(file_tiles_.begin(), {ppt_file_item->GetItemId(), ppt_file_item});
  // States 0 and 1 are the ones the poll asks about. The entry made here is also what lets
  // PollPPTStates attach a tick observer for this deck.
  if (record.state == 0 || record.state == 1) {
    tick_counts_[record.id] = 0;
  }
  CourseWareInfoManager::GetInstance().GetFiles(kind_, kRequesterTag, 0, 1, -1, kFilePageSize);
}

// The tile appears before any network traffic. From here the steps are: make the key on a task
// thread, ask for a token, send the blocks, register the video. They are linked by signals that
// carry the tile's serial, and a step whose tile has gone ends the chain.
void MyCoursewareContentWidget::UploadVideo(const std::u16string& path, int64_t size) {
  if (!SizeAllowed(2, size)) {
    ShowToast(QObject::tr("COURSEWARE_ITEM_MSGTOAST_0").toStdU16String(), 3);
    return;
  }
  // The search goes through the widgets, not file_tiles_, because an uploading tile is not in that
  // list yet. The same path is accepted again once its tile is no longer marked as uploading.
  for (VideoFileItem* tile : wid_file_content_->findChildren<VideoFileItem*>()) {
    const CourseVideoItemInfo& video = tile->GetVideoInfo();
    if (video.local_path == path && video.uploading) {
      ShowToast(QObject::tr("COURSEWARE_ITEM_MSGTOAST_1").toStdU16String(), 3);
      return;
    }
  }
  scroll_area_file_->verticalScrollBar()->setValue(0);
  CourseVideoItemInfo video;
  video.local_path = path;
  video.video_name = VideoUploadName(path);
  BaseFileItem* tile = CreateFileTile();
  file_layout_->InsertWidget(0, tile);
  video.uploading = true;
  tile->SetVideoInfo(video);
  tile->ShowInfo();
  // file_tiles_ may still be empty here, so the blank page is hidden explicitly to make the new
  // tile visible.
  ShowEmptyPage(false);

  // The key is the MD5 of up to 500 MiB: it is read on a task thread, and the
  // tile stands for the upload meanwhile (the same-video check sees it).
  const VideoKeyMaker make_key = UploadVideoKeyMaker();
  // User id, folder and key maker are gathered before the task is posted, so the task works on its
  // own copies and does not touch the page or its tile.
  const std::string user_id = CurrentUserInfo::GetInstance().GetUserId();
  const std::u16string state_folder = GetFilesDir() + u"upload_video_key/";
  auto made = WeakOnGui<void(const QiNiuUploadInfo&)>(
      *this, [this, serial = tile->Serial()](const QiNiuUploadInfo& upload) {
        emit SignalVideoKeyMade(upload.filePath, upload.key, upload.md5, serial);
      });
  const bool posted = PostTask(kThreadMoreTaskHelper, [make_key, made, user_id, path, state_folder] {
    QiNiuUploadInfo upload;
    upload.filePath = path;
    make_key(user_id, &upload, state_folder);
    made(upload);
  });
  // If the task was not accepted no key will ever arrive, so the tile has to be failed here or it
  // would show an endless upload.
  if (!posted) {
    FailVideoTile(tile);
  }
}

// A tile removed while the key was being made stops the upload before a token is requested.
void MyCoursewareContentWidget::SlotVideoKeyMade(std::u16string path, std::u16string key,
                                                 std::string md5, uint64_t tile_serial) {
  if (LiveFileTile(tile_serial) == nullptr) {
    return;
  }
  QiNiuUploadInfo upload;
  upload.filePath = path;
  upload.key = key;
  upload.md5 = md5;
  ApiGetVideoUploadToken(
      UTF16ToUTF8(key),
      WeakOnGui<VideoUploadTokenCallback>(
          *this,
          [this, upload, tile_serial](int code, const std::u16string& msg, std::string token) {
            // The signal lets SlotGetVideoToken deal with a refusal, while the lines after it deal
            // with success. Both test the code, so one answer is not handled twice. The tile is
            // looked up again after the emit, since slots may have run in between.
            emit SignalGetVideoToken(code, msg, token, upload.filePath, tile_serial);
            if (BaseFileItem* tile = LiveFileTile(tile_serial); code == 0 && tile != nullptr) {
              RunVideoUpload(token, upload, tile);
            }
          }));
}

// The block upload takes minutes for a large file: it runs on a thread of its
// own so the thread that delivers API results stays free.
void MyCoursewareContentWidget::RunVideoUpload(const std::string& token,
                                               const QiNiuUploadInfo& upload, BaseFileItem* tile) {
  // The job is shared with the thread's lambda, whose copy keeps it alive for the whole upload
  // although the uploader receives a bare pointer. It carries everything the thread needs, so the
  // thread reads neither the page nor the tile.
  auto job = std::make_shared<ResumableUploadJob>();
  job->prefix = CurrentUserInfo::GetInstance().GetUserId();
  job->token = token;
  job->key = UTF16ToUTF8(upload.key);
  job->filePath = upload.filePath;
  // Must name the same folder that UploadVideo gave to the key maker; change both together.
  job->stateFolder = GetFilesDir() + u"upload_video_key/";
  job->md5 = upload.md5;
  job->progress = tile->StartProgress();
  // Success and failure both come back through this one callback, the text being the key when ok
  // is true. The weak wrapper drops the result if the page closed during the upload, as the
  // detached thread cannot be joined.
  job->done = WeakOnGui<UploadDoneCallback>(
      *this, [this, serial = tile->Serial()](bool ok, const std::string& text) {
        emit SignalUploadVideoComplete(serial, ok, text);
      });
  std::thread([job] { QiniuMultiUpload().ResumableUploadWithProgress(job.get()); }).detach();
}

// Acts on refusals alone; a token that was granted is used by the callback in SlotVideoKeyMade.
void MyCoursewareContentWidget::SlotGetVideoToken(int code, std::u16string msg, std::string,
                                                  std::u16string, uint64_t tile_serial) {
  BaseFileItem* file_item = LiveFileTile(tile_serial);
  if (code != 0 && file_item != nullptr) {
    file_item->deleteLater();
    ShowTimedMsgBox(msg, u"提示", 3);
  }
}

// Common end for a key task that could not be posted and for a failed block upload. The tile is
// not in file_tiles_ at either point, so there is no entry to remove.
void MyCoursewareContentWidget::FailVideoTile(BaseFileItem* tile) {
  tile->deleteLater();
  ShowUploadError(GetLiteralTextW("file_upload_error"), std::u16string());
  AfterVideoTile();
}

// An upload enters file_tiles_ once it is registered, so when the first upload to an empty page
// fails the blank page returns.
void MyCoursewareContentWidget::AfterVideoTile() { ShowEmptyPage(file_tiles_.empty()); }

// A finished transfer is not yet a courseware item: the key is stored in the tile's record and
// that record is sent for registration. SlotDealAddVideoItem completes the tile.
void MyCoursewareContentWidget::SlotUploadVideoComplete(uint64_t tile_serial, bool res,
                                                        std::string key) {
  BaseFileItem* video_item = LiveFileTile(tile_serial);
  if (video_item == nullptr) {
    return;
  }
  if (!res) {
    FailVideoTile(video_item);
    return;
  }
  CourseVideoItemInfo video = video_item->GetVideoInfo();
  video.video_key = key;
  video_item->SetVideoInfo(video);
  ApiAddEducationVideo(video, WeakOnGui<VideoRegistrationCallback>(
                                  *this, [this, tile_serial](int code, const std::u16string& msg,
                                                             CourseVideoItemInfo info) {
                                    emit SignalDealAddVideoItem(code, msg, tile_serial, info);
                                  }));
}

// On refusal the server's message becomes the headline and the tile goes. On success the tile
// turns into an ordinary list entry, gaining its hover handling here.
void MyCoursewareContentWidget::SlotDealAddVideoItem(int code, std::u16string msg,
                                                     uint64_t tile_serial,
                                                     CourseVideoItemInfo info) {
  BaseFileItem* video_item = LiveFileTile(tile_serial);
  if (video_item == nullptr) {
    return;
  }
  if (code != 0) {
    ShowUploadError(msg, std::u16string());
    video_item->deleteLater();
  } else {
    video_item->SetItemCallback(ToWeakCallback([this](CoursewareFileTile* hovered) {
      OnFileHover(static_cast<BaseFileItem*>(hovered));
    }));
    // The registered record is set before GetItemId is read for file_tiles_, so the list entry is
    // made from the server's data and not from the local upload record.
    video_item->SetVideoInfo(info);
    video_item->ShowInfo();
    video_item->OnUploadFinished();
    file_tiles_.insert(file_tiles_.begin(), {video_item->GetItemId(), video_item});
    CourseWareInfoManager::GetInstance().GetFiles(kind_, kRequesterTag, 0, 1, -1, kFilePageSize);
  }
  AfterVideoTile();
}

// ---- Conversion poll ----

void MyCoursewareContentWidget::StartPPTStatePolling() {
  polling_flag_.Cancel();
  PostRepeatedOnGui(
      kThreadApi, polling_flag_, [this] { emit SignalLoopApiGetPPTState(); }, kPollDelayUs);
}

void MyCoursewareContentWidget::StopPPTStatePolling() { polling_flag_.Cancel(); }

void MyCoursewareContentWidget::SlotLoopApiGetPPTState() { PollPPTStates(); }

// Joins the ids of the decks in state 0 or 1 into one request: tiles 7 and 9 give "7,9". The set
// keeps an id that two tiles share from being sent twice, and with no such deck no request is
// made.
void MyCoursewareContentWidget::PollPPTStates() {
  std::string ids;
  std::set<int64_t> asked;
  for (PPTFileItem* tile : wid_file_content_->findChildren<PPTFileItem*>()) {
    const H5DocItemInfo& record = tile->GetPPTInfo();
    // A tile of a cleared page may still wait for its deletion.
    if ((record.state != 0 && record.state != 1) || tile->GetItemId() <= 0 ||
        !asked.insert(tile->GetItemId()).second) {
      continue;
    }
    ids += (ids.empty() ? "" : ",") + std::to_string(static_cast<int>(tile->GetItemId()));
    // Decks without an entry in tick_counts_ are polled but not watched. The observer is set again
    // at each poll for those that have one.
    if (tick_counts_.count(tile->GetItemId()) > 0) {
      WatchPPTTicks(tile);
    }
  }
  if (ids.empty()) {
    return;
  }
  ApiGetPPTRecords(ids,
                   WeakOnGui<PPTRecordsCallback>(*this, [this](int code, const std::u16string& msg,
                                                               std::map<int, H5DocItemInfo> decks) {
                     emit SignalUpdatePPTState(code, msg, decks);
                   }));
}

// The tile must be a PPTFileItem, as the cast is unchecked. The observer captures the id and not
// the tile, so the count belongs to the deck even if another tile shows it later. Fractions are
// cut off: 3.9 is stored as 3.
void MyCoursewareContentWidget::WatchPPTTicks(BaseFileItem* tile) {
  const int64_t id = tile->GetItemId();
  static_cast<PPTFileItem*>(tile)->SetTickObserver(
      ToWeakCallback([this, id](double ticks) { tick_counts_[id] = static_cast<int>(ticks); }));
}

// A failed poll leaves the tiles as they are until the next one. Otherwise the layout is walked
// and matching tiles get the new record; decks missing from the answer keep their old state. A
// deck that leaves states 0 and 1 thereby drops out of the next poll.
void MyCoursewareContentWidget::SlotUpdatePPTState(int code, std::u16string,
                                                   std::map<int, H5DocItemInfo> map_doc) {
  if (code != 0) {
    return;
  }
  for (int i = 0; i < file_layout_->count(); ++i) {
    auto* tile = qobject_cast<BaseFileItem*>(file_layout_->itemAt(i)->widget());
    if (tile == nullptr) {
      continue;
    }
    // The answer is keyed by int, so the id is narrowed the same way as when the request was
    // built.
    const auto found = map_doc.find(static_cast<int>(tile->GetItemId()));
    if (found != map_doc.end()) {
      tile->SetPPTInfo(found->second);
      tile->ShowInfo();
    }
  }
}

// ---- Message strip ----

void MyCoursewareContentWidget::OnFileTileClicked(BaseFileItem* tile) {
  const H5DocItemInfo& record = tile->GetPPTInfo();
  if (record.state == -5) {
    return;
  }
  if (record.state == 3) {
    // A countdown begun for an earlier message would otherwise hide the one shown now.
    if (message_timer_->isActive()) {
      message_timer_->stop();
    }
    ShowTileMessage(record.convert_failed_reason);
    if (!wid_msg_->isVisible()) {
      wid_msg_->show();
      wid_msg_->raise();
    }
  } else if (wid_msg_->isVisible()) {
    wid_msg_->hide();
  }
  // OnPPTTileHover compares against this id to tell whether the pointer is back on the tile the
  // strip speaks about.
  message_tile_id_ = record.id;
}

void MyCoursewareContentWidget::ShowTileMessage(const std::u16string& text) {
  lb_msg_->setText(text.empty() ? GetLiteralText("ppt_error") : QString::fromStdU16String(text));
  // The label has to take its new height before the strip is sized from it. A label 80 high gives
  // a strip of 121; one 40 high gives 81, which the minimum height raises to 100.
  lb_msg_->adjustSize();
  wid_msg_->resize(wid_msg_->width(), lb_msg_->height() + 41);
}

// A null tile means that the pointer has left. That starts the countdown, unless one is running,
// so repeated leave events do not prolong it. Returning to the failed tile the message belongs to
// stops it; hovering over a different tile does not.
void MyCoursewareContentWidget::OnPPTTileHover(BaseFileItem* tile) {
  if (tile != nullptr) {
    if (tile->GetPPTInfo().state == 3 && message_timer_->isActive() &&
        tile->GetPPTInfo().id == message_tile_id_) {
      message_timer_->stop();
    }
  } else if (!message_timer_->isActive() && wid_msg_->isVisible()) {
    message_timer_->start(kMessageHideMs);
  }
}

// The visibility test covers a strip that a click has already hidden while the countdown was
// running; the timer is stopped in either case.
void MyCoursewareContentWidget::SlotWidMsgDisappear() {
  if (wid_msg_->isVisible()) {
    wid_msg_->hide();
  }
  message_timer_->stop();
}
