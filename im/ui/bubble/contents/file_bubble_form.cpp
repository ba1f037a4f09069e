/*
 * Shows a file message and follows its transfer through four states, which SetFileState turns into
 * label text, button, progress bar and cursor. A left press downloads or opens the file, depending
 * on the state. Downloads run through services_.fetch, whose callbacks come back as signals to the
 * two slots; upload reports come from the record's progress holder and are thinned out before they
 * take the same progress signal. info_.local_path is what gets opened, so a finished download
 * stores its path there.
 */
#include "im/ui/bubble/contents/file_bubble_form.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "foundation/file_util.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/widgets/text_measure.h"
#include "im/model/chat_bubble_external_parse.h"
#include "im/ui/bubble/contents/bubble_look.h"
#include "foundation/queued_on_gui.h"
#include "service/transfer/file_fetch.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int kFileBubbleFormWidth = 240;
// The sum of the main row's 72, the column spacing of 10 and the progress frame's 20. It stays the
// same while the frame is hidden, so the bubble does not jump when a transfer starts.
constexpr int kFileBubbleFormHeight = 102;
constexpr int kMainHeight = 72;
constexpr int kIconSize = 48;
constexpr int kTitleWidth = 152;
constexpr int kTitleElideWidth = 135;
constexpr int kButtonSize = 13;
constexpr int kProgressFrameHeight = 20;
constexpr int kProgressBarHeight = 10;
constexpr int kFileBubbleFormToastSeconds = 3;
constexpr int kKindUpload = 0;
constexpr int kKindDownload = 1;
// Download progress reaches the widgets once per this many reports.
constexpr int kDownloadReportStride = 10;
constexpr int64_t kUploadReportIntervalMs = 1000;
constexpr int64_t kKilo = 1024;

// Files the desktop would run rather than show: they are shown in their folder.
bool IsRunnable(const QFileInfo& file) {
  // Suffixes are compared in lower case, so "Setup.EXE" is found, and only the last one counts:
  // "a.tar.run" gives "run". The executable flag covers programs with no listed suffix.
  static const std::set<QString> kRunnable = {
      "exe",     "bat",      "cmd", "com", "msi", "scr", "ps1", "vbs", "sh",  "run", "bin",
      "desktop", "appimage", "jar", "deb", "rpm", "py",  "pl",  "app", "lnk", "js"};
  return file.isExecutable() || kRunnable.count(file.suffix().toLower()) > 0;
}

void OpenWithDesktop(const QString& target) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

void FetchWithFileFetcher(const std::string& url, const std::string& folder,
                          const std::string& name, const FileBubbleServices::Done& done,
                          const FileBubbleServices::Progress& progress) {
  // Both callbacks go through QueuedOnGui because they end in code that changes widgets, which Qt
  // allows only on the GUI thread.
  FileFetcher().AsyncFetchFile(url, folder, QueuedOnGui(done), true, QueuedOnGui(progress), name,
                               std::string());
}

QLabel* NewLabel(QWidget* parent, const char* object_name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(object_name));
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

FileBubbleServices FileBubbleServices::Default() {
  FileBubbleServices services;
  services.fetch = FetchWithFileFetcher;
  services.open = OpenWithDesktop;
  services.now_ms = [] { return static_cast<int64_t>(GetCurrentTimeMs()); };
  return services;
}

QString FileBubbleServices::OpenTarget(const std::u16string& path) {
  // For "/d/notes.pdf" without the executable flag this gives the file itself, for "/d/setup.exe"
  // it gives "/d".
  const QFileInfo file(QString::fromStdU16String(path));
  return IsRunnable(file) ? file.absolutePath() : file.absoluteFilePath();
}

FileBubbleForm::FileBubbleForm(const FileBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info), services_(FileBubbleServices::Default()) {
  MakeFrameless(this);
  setObjectName(QStringLiteral("FileBubbleFormUI"));
  // Must come before the calls below, which use the labels, button and bar it creates.
  BuildWidgets();
  connect(this, &FileBubbleForm::SignalAfterDownLoadSuccess, this,
          &FileBubbleForm::SlotAfterDownLoadSuccess);
  connect(this, &FileBubbleForm::SignalUpdateUploadProgress, this,
          &FileBubbleForm::SlotUpdateUploadProgress);
  ShowNameIconAndSize();
  // A known local path wins over the sending state: such a file starts as kOnDisk, and the first
  // upload report that gets through moves it to kUploading.
  if (!info_.local_path.empty()) {
    SetFileState(kOnDisk);
  } else if (info_.transfer_state == kFileTransferSending) {
    SetFileState(kUploading);
  } else {
    SetFileState(kNotDownloaded);
  }
  if (info_.upload_progress != nullptr) {
    // The upload reports on the IM thread.
    info_.upload_progress->Set(WeakOnGui<UploadProgressHolder::Report>(
        *this, [this](int64_t sent, int64_t total) { OnUploadProgress(sent, total); }));
  }
}

void FileBubbleForm::BuildWidgets() {
  setFixedSize(kFileBubbleFormWidth, kFileBubbleFormHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* column = new QVBoxLayout();
  column->setSpacing(10);
  column->setContentsMargins(0, 0, 0, 0);
  outer->addLayout(column);

  main_widget_ = new QWidget(this);
  // Lets the style sheet paint this child's background; the form paints its own in paintEvent.
  main_widget_->setAttribute(Qt::WA_StyledBackground);
  main_widget_->setFixedSize(kFileBubbleFormWidth, kMainHeight);
  column->addWidget(main_widget_);
  auto* main_layout = new QHBoxLayout(main_widget_);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(12, 0, 0, 0);
  icon_label_ = NewLabel(main_widget_, "lb_icon_common_file");
  icon_label_->setFixedSize(kIconSize, kIconSize);
  main_layout->addWidget(icon_label_);
  auto* text_column = new QVBoxLayout();
  text_column->setContentsMargins(10, 0, 0, 0);
  text_column->addStretch();
  title_label_ = NewLabel(main_widget_, "lb_text_22");
  title_label_->setFixedWidth(kTitleWidth);
  text_column->addWidget(title_label_);
  auto* size_row = new QHBoxLayout();
  size_label_ = NewLabel(main_widget_, "lb_text_13");
  size_row->addWidget(size_label_);
  size_row->addStretch();
  auto* download_row = new QHBoxLayout();
  download_row->setSpacing(5);
  download_row->addStretch();
  download_button_ = new QPushButton(main_widget_);
  download_button_->setObjectName(QStringLiteral("btn_message_download"));
  download_button_->setFixedSize(kButtonSize, kButtonSize);
  download_button_->setContentsMargins(0, 5, 0, 0);
  // The button takes the press itself, so mousePressEvent does not see it and one click starts one
  // download.
  connect(download_button_, &QPushButton::clicked, this, [this] { StartDownload(); });
  download_row->addWidget(download_button_);
  download_label_ = NewLabel(main_widget_, "lb_112");
  download_row->addWidget(download_label_);
  size_row->addLayout(download_row);
  text_column->addLayout(size_row);
  text_column->addStretch();
  main_layout->addLayout(text_column);
  main_layout->addStretch();

  progress_frame_ = new QFrame(this);
  progress_frame_->setFixedSize(kFileBubbleFormWidth, kProgressFrameHeight);
  auto* progress_layout = new QHBoxLayout(progress_frame_);
  progress_layout->setContentsMargins(0, 0, 0, 0);
  progress_bar_ = new QProgressBar(progress_frame_);
  progress_bar_->setFixedSize(kFileBubbleFormWidth, kProgressBarHeight);
  progress_bar_->setTextVisible(false);
  progress_bar_->setInvertedAppearance(false);
  progress_layout->addWidget(progress_bar_);
  column->addWidget(progress_frame_);
  // The frame stays hidden until the first progress report. SetFileState shows and hides only the
  // bar inside it, so a bar "shown" there is not visible before that.
  progress_frame_->hide();

  SetObjectNameAndRefresh(main_widget_, BubbleObjectName(info_.GetDirection()));
  SetObjectNameAndRefresh(progress_bar_, QStringLiteral("pro_message_upload"));
}

void FileBubbleForm::ShowNameIconAndSize() {
  title_label_->setText(QString::fromStdString(ShownFileName(info_.display_name)));
  ElideLabelText(title_label_, kTitleElideWidth);
  const char* icon = "lb_icon_common_file";
  if (info_.extension == ".zip") {
    icon = "lb_icon_zip";
  } else if (info_.extension == ".pdf") {
    icon = "lb_icon_pdf";
  }
  SetObjectNameAndRefresh(icon_label_, QString::fromLatin1(icon));
  size_label_->setText(SizeText(info_.file_size));
}

QString FileBubbleForm::SizeText(int64_t bytes) {
  // The limits belong to the smaller unit: 1024 gives "1024B" and 1025 gives "1kb". 1049599 still
  // gives "1024kb", and 1049600, which is 1025 whole kilobytes, is the first to give "1MB".
  if (bytes <= kKilo) {
    return QString::number(bytes) + QStringLiteral("B");
  }
  if (bytes / kKilo <= kKilo) {
    return QString::number(bytes / kKilo) + QStringLiteral("kb");
  }
  return QString::number(bytes / kKilo / kKilo) + QStringLiteral("MB");
}

std::string FileBubbleForm::ShownFileName(const std::string& display_name) {
  std::string name;
  for (const char ch : display_name) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would fail
    // the test below; as unsigned values they are 0x80 or more and are kept.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7F) {
      name += ch;
    }
  }
  return name;
}

std::string FileBubbleForm::LocalFileName(const std::string& display_name) {
  // Control characters go first, so that a name which turns into ".." only after their removal is
  // still refused below.
  const std::string shown = ShownFileName(display_name);
  // Both separators count on every platform: "..\\a/b.txt" gives "b.txt", and "dir/" gives an
  // empty name.
  const size_t slash = shown.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? shown : shown.substr(slash + 1);
  return name == "." || name == ".." ? std::string() : name;
}

void FileBubbleForm::SetFileState(int state) {
  // After construction state_ is set only here, so the widgets and the click behaviour change
  // together. The pointing hand marks the two states in which a click does something; during a
  // transfer the cursor is an arrow. An unlisted value is stored but leaves the widgets alone.
  state_ = state;
  switch (state) {
    case kUploading:
    case kDownloading:
      download_label_->setText(state == kUploading ? QStringLiteral("正在上传")
                                                   : QObject::tr("FILE_BUBBLE_LB_DOWNLOAD_1"));
      download_button_->setEnabled(false);
      download_button_->hide();
      progress_bar_->show();
      setCursor(Qt::ArrowCursor);
      break;
    case kNotDownloaded:
      download_label_->setText(QStringLiteral("下载"));
      download_button_->setEnabled(true);
      download_button_->show();
      setCursor(Qt::PointingHandCursor);
      break;
    case kOnDisk:
      download_label_->setText(QStringLiteral("点击打开文件"));
      download_button_->setEnabled(false);
      download_button_->hide();
      progress_bar_->hide();
      setCursor(Qt::PointingHandCursor);
      break;
    default:
      break;
  }
}

void FileBubbleForm::SetSendState(int state) {
  if (state == kBubbleOutcomeSent) {
    // The end of an upload is learned here, not from the progress reports. If the record has no
    // local path, the next click makes OpenLocalFile go back to kNotDownloaded.
    SetFileState(kOnDisk);
  } else if (state == kBubbleOutcomeFailed) {
    ShowToast(u"文件发送失败", kFileBubbleFormToastSeconds);
  } else {
    ShowSendStateToast(state);
  }
}

void FileBubbleForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  if (state_ == kOnDisk) {
    OpenLocalFile();
  } else if (state_ == kNotDownloaded) {
    StartDownload();
  }
}

void FileBubbleForm::paintEvent(QPaintEvent*) { PaintStyledBackground(this); }

void FileBubbleForm::StartDownload() {
  // Both the button and a press on the bubble lead here; a running download is not started twice.
  if (state_ == kDownloading) {
    return;
  }
  const std::string folder =
      UTF16ToUTF8(ChatBubbleExternalParse().GetFileDirPath(info_.GetSessionId()));
  if (folder.empty()) {
    // A session id that cannot name a folder has nowhere to keep the file.
    SlotAfterDownLoadSuccess(std::string());
    return;
  }
  // Set before the fetch: if done were called during that call, setting the state afterwards would
  // overwrite the result with kDownloading.
  SetFileState(kDownloading);
  // Both callbacks are weak, so a transfer that outlives the bubble does not reach a deleted form.
  services_.fetch(
      info_.url, folder, LocalFileName(info_.display_name),
      ToWeakCallback([this](const std::string& path) { emit SignalAfterDownLoadSuccess(path); }),
      ToWeakCallback([this](double, double, double total, double received) {
        // Of 25 reports, the 10th and 20th reach the widgets. The count runs on into a later
        // download of the same bubble.
        ++progress_reports_;
        if (progress_reports_ % kDownloadReportStride == 0) {
          // The fetcher reports total before received, while the signal takes the amount done
          // first, so the two change places here.
          emit SignalUpdateUploadProgress(static_cast<int64_t>(received),
                                          static_cast<int64_t>(total), kKindDownload);
        }
      }));
}

void FileBubbleForm::SlotAfterDownLoadSuccess(std::string path) {
  if (path.empty()) {
    // A failed download offers the download again instead of a file that is not there.
    SetFileState(kNotDownloaded);
    ShowToast(u"文件下载失败", kFileBubbleFormToastSeconds);
    return;
  }
  info_.local_path = UTF8ToUTF16(path);
  SetFileState(kOnDisk);
}

void FileBubbleForm::OpenLocalFile() {
  // The disk work gets its own copy of the path and touches no member; only the second lambda,
  // which receives its result, uses the form.
  const std::u16string path = info_.local_path;
  if (path.empty()) {
    SetFileState(kNotDownloaded);
    return;
  }
  PostDiskWork(
      *this,
      [path] {
        // An empty string stands for a missing file. A file deleted since its download is thus
        // offered for download again rather than handed to the desktop.
        return FilePathExists(path, false) ? FileBubbleServices::OpenTarget(path) : QString();
      },
      [this](const QString& target) {
        if (target.isEmpty()) {
          SetFileState(kNotDownloaded);
        } else {
          services_.open(target);
        }
      });
}

void FileBubbleForm::OnUploadProgress(int64_t sent, int64_t total) {
  if (total <= 0) {
    return;
  }
  const int64_t now = services_.now_ms();
  // With reports at 5000, 5400 and 6000 ms, the first passes because the last time starts at 0,
  // the second is dropped after 400 ms, and the third passes at exactly 1000.
  if (now - last_upload_report_ms_ >= kUploadReportIntervalMs) {
    last_upload_report_ms_ = now;
    emit SignalUpdateUploadProgress(sent, total, kKindUpload);
  }
}

void FileBubbleForm::SlotUpdateUploadProgress(int64_t done, int64_t total, int kind) {
  // Keeps the division below from dividing by zero, and the clamp from getting an upper limit
  // under its lower one.
  if (total <= 0) {
    return;
  }
  // isHidden asks about the frame's own flag; isVisible would also be false while a parent window
  // is not shown.
  if (progress_frame_->isHidden()) {
    progress_frame_->show();
  }
  download_label_->setEnabled(false);
  SetObjectNameAndRefresh(download_label_, QStringLiteral("lb_112"));
  // The clamp comes before the percentage: 30 of 120 gives 25, and 150 of 100 gives 100, not 150,
  // which the bar would refuse.
  const int percent = static_cast<int>(std::clamp<int64_t>(done, 0, total) * 100 / total);
  progress_bar_->setValue(percent);
  // Even at 100% the file is not there until the transfer's end is reported.
  SetFileState(kind != kKindUpload ? kDownloading : kUploading);
}
