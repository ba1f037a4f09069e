// The folder and file operations of the content page: new folder, delete,
// download, rename, move and open.
#include <QDesktopServices>
#include <QUrl>

#include "courseware/courseware_info_manager.h"
#include "courseware/ui/base_file_item.h"
#include "courseware/ui/folder_item.h"
#include "courseware/ui/move_file_to_folder_form.h"
#include "courseware/ui/my_courseware_content_widget.h"
#include "courseware/ui/error_book_preview_form_ex.h"
#include "foundation/file_util.h"
#include "foundation/literal_text.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/video_play_item.h"
#include "ui_kit/video_player_form_ex.h"

namespace {

// The pop-up has no parent widget, so it is a window of its own and outlives nothing by ownership
// here. Callbacks set on it therefore go through ToWeakCallback, which ties them to the content
// widget.
ConfirmationPopUpForm* OperationsPopUp(const std::u16string& title) {
  auto* pop_up = new ConfirmationPopUpForm(nullptr);
  pop_up->SetTitle(title);
  return pop_up;
}

// A rename confirmed with nothing typed would leave the item nameless (a deck only its
// extension), so it is refused the way an empty new folder name is.
bool RefusedEmptyName(const std::u16string& typed, const std::u16string& reason) {
  if (!typed.empty()) {
    return false;
  }
  ShowTimedMsgBox(reason, u"提示", 3);
  return true;
}

// One opener is kept for the process as a function-local static, built on the first call.
// Returning a reference lets SetDesktopOpener replace it in place. Its bool tells whether the
// desktop took the file, and OpenAnchorFile turns false into a toast.
MyCoursewareContentWidget::DesktopOpener& OperationsDesktopOpener() {
  static MyCoursewareContentWidget::DesktopOpener opener = [](const std::u16string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(path)));
  };
  return opener;
}

}  // namespace

// The replacement applies to all content widgets, not to one page. It must hold something
// callable, because OpenAnchorFile invokes it without testing for an empty function.
void MyCoursewareContentWidget::SetDesktopOpener(DesktopOpener opener) {
  OperationsDesktopOpener() = std::move(opener);
}

// The numbers are a contract with whoever emits the menu action: renumbering a case changes what a
// menu entry does. Unknown numbers are ignored, and the handlers check the anchors themselves, so
// an action that does not fit the current anchor does nothing.
void MyCoursewareContentWidget::OnMenuAction(int action) {
  switch (action) {
    case 0:
      DeleteSelection();
      break;
    case 1:
      DownloadAnchorFile();
      break;
    case 2:
      RenameAnchor();
      break;
    case 3:
      MoveSelectedFiles();
      break;
    case 4:
      OpenAnchorFile();
      break;
    default:
      break;
  }
}

// With both anchors set, neither this nor HasFolderAnchorOnly holds, so delete and rename do
// nothing rather than guess which of the two was meant.
bool MyCoursewareContentWidget::HasFileAnchorOnly() const {
  return anchor_file_ != nullptr && anchor_folder_ == nullptr;
}

bool MyCoursewareContentWidget::HasFolderAnchorOnly() const {
  return anchor_folder_ != nullptr && anchor_file_ == nullptr;
}

// The name is passed on as typed, without the RefusedEmptyName check that both renames make in
// their callbacks.
void MyCoursewareContentWidget::SlotNewFolder() {
  ConfirmationPopUpForm* pop_up = OperationsPopUp(GetLiteralTextW("new_folder"));
  pop_up->SetInputConfirmCallback(
      ToWeakCallback([this](const std::u16string& name) { NewFolder(name); }));
  pop_up->SetInputLabel(GetLiteralTextW("folder_name"));
  pop_up->show();
}

// Nothing is deleted until the right button is pressed. The weak wrapper matters because the
// pop-up can still be open when this widget is gone, and on_delete captures the widget.
void MyCoursewareContentWidget::ConfirmDelete(std::function<void()> on_delete) {
  ConfirmationPopUpForm* pop_up = OperationsPopUp(GetLiteralTextW("delete"));
  pop_up->SetHeadline(GetLiteralTextW("if_delete_file"));
  pop_up->ShowTextPage();
  pop_up->HideContent();
  pop_up->SetRightButtonText(GetLiteralTextW("delete"));
  pop_up->SetRightButtonCallback(ToWeakCallback(std::move(on_delete)));
  pop_up->show();
}

// The bought check runs after the confirmation, so it judges the selection as it stands at that
// moment. Folders go straight to deletion without such a check.
void MyCoursewareContentWidget::DeleteSelection() {
  if (HasFileAnchorOnly()) {
    ConfirmDelete([this] { DeleteIfNoneBought(); });
  } else if (HasFolderAnchorOnly()) {
    ConfirmDelete([this] { DeleteSelectedFolders(); });
  }
}

// Every selected tile is checked, not only the anchor: one bought file refuses
// the whole deletion.
void MyCoursewareContentWidget::DeleteIfNoneBought() {
  // A file that cannot be downloaded counts as bought here. Starting from the anchor covers an
  // anchor tile that is not in selected_files_.
  bool bought = anchor_file_ != nullptr && !anchor_file_->CanDownload();
  for (const auto& entry : selected_files_) {
    bought = bought || !entry.first->CanDownload();
  }
  if (bought) {
    ShowTimedMsgBox(GetLiteralTextW("courseware_purchased_cannot_be_deleted"),
                    GetLiteralTextW("tips"), 3);
    return;
  }
  DeleteSelectedFiles();
}

void MyCoursewareContentWidget::DeleteSelectedFiles() {
  for (const auto& entry : selected_files_) {
    CourseWareInfoManager::GetInstance().DeleteFile(kind_, GetCurrentFolderId(),
                                                    entry.first->GetItemId());
  }
  // The entries are keyed by tile pointers, so they are dropped once the ids have been handed to
  // the manager; a later move would otherwise collect the same ids again.
  selected_files_.clear();
}

void MyCoursewareContentWidget::DeleteSelectedFolders() {
  for (const auto& entry : selected_folders_) {
    CourseWareInfoManager::GetInstance().DeleteFolder(kind_, entry.first->GetDirInfo().id);
  }
  selected_folders_.clear();
}

// The check answers through a callback, and the download starts from there, so a file that is
// already present gives a message instead of a second transfer.
void MyCoursewareContentWidget::DownloadAnchorFile() {
  if (!HasFileAnchorOnly()) {
    return;
  }
  BaseFileItem* tile = anchor_file_;
  tile->CheckDownloaded([tile](bool downloaded) {
    if (downloaded) {
      ShowTimedMsgBox(GetLiteralTextW("file_downloaded"), u"提示", 3);
    } else {
      tile->Download();
    }
  });
}

// The typed text is taken as the bare name for kinds 2 and 3, and the extension of the current
// name is put back: "lesson.pptx" renamed to "intro" becomes "intro.pptx". Other kinds keep the
// typed text unchanged.
std::u16string MyCoursewareContentWidget::RenamedFileName(int kind, const std::u16string& current,
                                                          const std::u16string& typed) {
  std::u16string extension;
  if (kind == 2 || kind == 3) {
    GetFileExtension(current, extension);
  }
  return typed + extension;
}

void MyCoursewareContentWidget::RenameAnchor() {
  if (HasFileAnchorOnly()) {
    ConfirmationPopUpForm* pop_up = OperationsPopUp(GetLiteralTextW("rename"));
    pop_up->SetInputLabel(GetLiteralTextW("file_name"));
    pop_up->SetInputPlaceholder(GetLiteralTextW("input_file_name"));
    const std::u16string current =
        kind_ == 3 ? anchor_file_->GetPPTInfo().file_name : anchor_file_->GetVideoInfo().video_name;
    // Id and current name are copied before the pop-up opens. The anchor may point to another
    // tile, or to none, by the time the name is confirmed, so the callback must not read it.
    const int64_t file_id = anchor_file_->GetItemId();
    pop_up->SetInputConfirmCallback(
        ToWeakCallback([this, current, file_id](const std::u16string& typed) {
          if (!RefusedEmptyName(typed, GetLiteralTextW("file_name_cannot_be_empty"))) {
            RenameFile(GetCurrentFolderId(), file_id, RenamedFileName(kind_, current, typed));
          }
        }));
    pop_up->show();
  } else if (HasFolderAnchorOnly()) {
    ConfirmationPopUpForm* pop_up = OperationsPopUp(GetLiteralTextW("rename"));
    pop_up->SetInputLabel(GetLiteralTextW("folder_name"));
    // Copied for the same reason as the file id above: the callback must rename the folder that
    // was the anchor when the pop-up opened.
    const int64_t folder_id = anchor_folder_->GetDirInfo().id;
    pop_up->SetInputConfirmCallback(ToWeakCallback([this, folder_id](const std::u16string& typed) {
      if (!RefusedEmptyName(typed, GetLiteralTextW("folder_name_cannot_be_empty"))) {
        RenameFolder(folder_id, typed);
      }
    }));
    pop_up->show();
  }
}

std::vector<int64_t> MyCoursewareContentWidget::CollectSelectedFileIds() const {
  std::vector<int64_t> ids;
  for (const auto& entry : selected_files_) {
    ids.push_back(entry.first->GetItemId());
  }
  return ids;
}

// The ids are collected when a folder is confirmed, not when the form opens. Choosing the folder
// already shown sends no request. If the form is already open it is merely activated and keeps its
// earlier callback.
void MyCoursewareContentWidget::MoveSelectedFiles() {
  if (!HasFileAnchorOnly()) {
    return;
  }
  ShowMoveFileToFolderForm(kind_, 0, ToWeakCallback([this](int folder_id) {
                             if (folder_id != GetCurrentFolderId()) {
                               MoveFilesToFolder(GetCurrentFolderId(), folder_id,
                                                 CollectSelectedFileIds());
                             }
                           }));
}

// Unlike the other file actions this one needs just a file anchor; a folder anchor beside it does
// not stop it. The kind decides which record of the tile is read: 1 shows error book pages, 2
// plays a video, 3 hands a deck to the desktop.
void MyCoursewareContentWidget::OpenAnchorFile() {
  if (anchor_file_ == nullptr) {
    return;
  }
  if (kind_ == 1) {
    const ErrorSubjectItem& book = anchor_file_->GetErrorBookInfo();
    std::vector<std::u16string> pages;
    for (const std::string& page : book.pages) {
      // The page strings are UTF-8, which is what fromStdString expects, while the preview takes
      // UTF-16.
      pages.push_back(QString::fromStdString(page).toStdU16String());
    }
    ShowErrorBookPreview(pages, book.name);
  } else if (kind_ == 2) {
    const CourseVideoItemInfo& video = anchor_file_->GetVideoInfo();
    VideoPlayItem item;
    // video_url wins when both addresses are set; remote_file_url is the fallback for a record
    // without it.
    item.url = video.video_url.empty() ? video.remote_file_url : video.video_url;
    item.name = video.video_name;
    ShowVideoPlayer(item, true);
  } else if (kind_ == 3) {
    // Only a copy this client downloaded, there when checked, is handed to the desktop.
    BaseFileItem* tile = anchor_file_;
    // The result arrives through a callback, and the local path is read inside it, so the path
    // used is the one the tile holds after the check.
    tile->CheckDownloaded([tile](bool downloaded) {
      if (downloaded) {
        // Without a program for the deck's kind the desktop opens nothing.
        if (!OperationsDesktopOpener()(tile->GetPPTInfo().local_path)) {
          ShowToast(GetLiteralTextW("courseware_no_program_opens"), 3);
        }
      } else {
        ShowToast(GetLiteralTextW("courseware_exist_download_again"), 3);
      }
    });
  }
}

void MyCoursewareContentWidget::NewFolder(const std::u16string& name) {
  CourseWareInfoManager::GetInstance().NewFolder(kind_, name);
}

void MyCoursewareContentWidget::RenameFile(int64_t folder_id, int64_t file_id,
                                           const std::u16string& name) {
  CourseWareInfoManager::GetInstance().RenameFile(kind_, folder_id, file_id, name);
}

void MyCoursewareContentWidget::RenameFolder(int64_t folder_id, const std::u16string& name) {
  CourseWareInfoManager::GetInstance().RenameFolder(kind_, folder_id, name);
}

void MyCoursewareContentWidget::MoveFilesToFolder(int64_t origin_folder_id,
                                                  int64_t target_folder_id,
                                                  const std::vector<int64_t>& ids) {
  CourseWareInfoManager::GetInstance().MoveFilesToFolder(kind_, origin_folder_id, target_folder_id,
                                                         ids);
}
