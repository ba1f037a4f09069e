/*
 * Binds the tiles' outside calls to the real dialogs, fetchers, service and store, and lets a
 * caller swap any of them. One shared set lives in StoredFileItemPorts; SetFileItemPorts replaces
 * it and GetFileItemPorts hands out a reference to it. ChooseDownloadFolder works through that set
 * too, so replaced ports also change the folder question.
 */
#include "courseware/ui/file_item_ports.h"

#include <QFileDialog>
#include <QObject>
#include <QStandardPaths>

#include "courseware/doc_db_record.h"
#include "courseware/download_courseware_thamnail.h"
#include "foundation/file_util.h"
#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "service/transfer/file_fetch.h"
#include "ui_kit/existing_folder.h"
#include "ui_kit/message_facade.h"

namespace {

FileItemPorts& StoredFileItemPorts() {
  // Built on first use, so the real ports are there even if SetFileItemPorts was never called.
  static FileItemPorts ports = FileItemPorts::Real();
  return ports;
}

std::u16string ChooseFolderWithDialog(const std::u16string& caption, const std::u16string& start) {
  // A cancelled dialog gives a null QString, which becomes the empty text that means no choice.
  return QFileDialog::getExistingDirectory(nullptr, QString::fromStdU16String(caption),
                                           ExistingFolder(QString::fromStdU16String(start)),
                                           QFileDialog::ShowDirsOnly)
      .toStdU16String();
}

std::u16string DocumentsFolderOnce() {
  // Looked up once per run; a documents folder moved later is not noticed.
  static const std::u16string folder =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdU16String();
  return folder;
}

void FetchFileWithFetcher(const std::string& url, const std::string& folder,
                          const std::string& name, FileItemPorts::Done done,
                          FileItemPorts::Progress progress) {
  // Stays empty without a progress receiver, so the fetcher gets no wrapper around an empty
  // function, which would throw when called.
  FetchProgressCallback report;
  if (progress) {
    // Of the fetcher's four numbers only the last two are passed on, and in swapped order:
    // received first, then total.
    report = [progress](double, double, double download_total, double downloaded) {
      progress(downloaded, download_total);
    };
  }
  FileFetcher().AsyncFetchFile(url, folder, done, false, report, name, std::string());
}

void FetchImageWithFetcher(const std::string& url, const std::string& folder,
                           const std::string& name, FileItemPorts::Done done) {
  FileFetcher().AsyncFetchImage(url, folder, done, true, FetchProgressCallback(), name);
}

void AskSameNameInBox(const std::u16string& file_name, MsgBoxCallback answer) {
  // The name fills the text's one "%s"; the text is never a format.
  QString text = QObject::tr("COURSEWARE_SAME_NAME_MSGBOX");
  text.replace(QStringLiteral("%s"), QString::fromStdU16String(file_name));
  // The button texts follow the answer numbers: 0 replace, 1 cancel, 2 keep both.
  ShowMsgBoxThreeButtons(text.toStdU16String(), answer, QObject::tr("COMMON_HINT").toStdU16String(),
                         QObject::tr("COMMON_REPLACE").toStdU16String(),
                         QObject::tr("COMMON_CANCEL").toStdU16String(),
                         QObject::tr("COMMON_KEEP_BOTH").toStdU16String());
}

}  // namespace

FileItemPorts FileItemPorts::Real() {
  FileItemPorts ports;
  ports.chooseFolder = ChooseFolderWithDialog;
  ports.documentsFolder = DocumentsFolderOnce;
  ports.fetchFile = FetchFileWithFetcher;
  ports.fetchImage = FetchImageWithFetcher;
  ports.findErrorBook = ApiFindErrorBook;
  ports.addThumbnail = [](DownloadThamnailsInfo info, PictureCallback done) {
    return DownloadCoursewareThamnail::GetInstance()->AddDownloadTask(std::move(info),
                                                                      std::move(done));
  };
  ports.postDelayed = [](std::function<void()> closure, int64_t delay_us) {
    PostDelayedTask(kThreadApi, std::move(closure), delay_us);
  };
  ports.askSameName = AskSameNameInBox;
  // The store is asked for at each use instead of being captured when the ports are made.
  ports.store = [] { return DocDbRecord::GetInstance(); };
  return ports;
}

// Replaces the whole set: a call that sets only fetchFile gets the other eight from Real(), not
// from an earlier call. A new port needs its own fill line, or it stays empty when unset and
// throws when called.
void SetFileItemPorts(FileItemPorts ports) {
  const FileItemPorts real = FileItemPorts::Real();
  const auto fill = [](auto& member, const auto& fallback) {
    if (!member) {
      member = fallback;
    }
  };
  fill(ports.chooseFolder, real.chooseFolder);
  fill(ports.documentsFolder, real.documentsFolder);
  fill(ports.fetchFile, real.fetchFile);
  fill(ports.fetchImage, real.fetchImage);
  fill(ports.findErrorBook, real.findErrorBook);
  fill(ports.addThumbnail, real.addThumbnail);
  fill(ports.postDelayed, real.postDelayed);
  fill(ports.askSameName, real.askSameName);
  fill(ports.store, real.store);
  StoredFileItemPorts() = std::move(ports);
}

const FileItemPorts& GetFileItemPorts() { return StoredFileItemPorts(); }

void ChooseDownloadFolder(const nbase::SupportWeakCallback& owner, const std::string& key,
                          std::function<void(const std::u16string& chosen)> chosen) {
  // The store is read at once on the calling thread; only the disk check is posted.
  const std::u16string stored = UTF8ToUTF16(GetFileItemPorts().store()->Get(key));
  PostDiskWork(
      owner, [stored] { return !stored.empty() && FilePathExists(stored, true); },
      [stored, chosen = std::move(chosen)](bool stored_exists) {
        // The ports are fetched anew, since they may have been replaced while the disk check ran.
        // A stored folder that has since been deleted gives stored_exists false, and the dialog
        // starts at the documents folder.
        const FileItemPorts& ports = GetFileItemPorts();
        chosen(ports.chooseFolder(GetLiteralTextW("my_doc"),
                                  stored_exists ? stored : ports.documentsFolder()));
      });
}
