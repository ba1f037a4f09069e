/*
 * Walks the teacher through one offered update in a frameless window. The constructor copies the
 * offer and builds the widgets; InitWindow then connects and fills them, so it relies on BuildForm
 * having run. SlotUpdate starts the download, whose callbacks do their work off the GUI thread and
 * come back as SignalSetProgress and SignalDownLoadSuccess. The latter leads to the installer
 * being launched and the program quitting, or to ShowFailure. The offer's force flag settles which
 * buttons show, and whether a failure or the close button leads to the login window or ends the
 * program.
 */
#include "diagnostics/ui/update_form_ex.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

#include "diagnostics/ui/window_exits.h"
#include "foundation/file_util.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/widget_effects.h"
#include "service/transfer/file_fetch.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"

namespace {

void FetchWithFileFetcher(const std::string& url, const std::string& folder,
                          const std::function<void(const std::string&)>& done,
                          const std::function<void(double, double, double, double)>& progress) {
  // The target folder is created before the fetch that is to write into it.
  CreateDirectoryRecursive(UTF8ToUTF16(folder));
  FileFetcher().AsyncFetchFile(url, folder, done, false, progress, std::string(), std::string());
}

}  // namespace

UpdateFormEx::UpdateFormEx(const UpdateInfo& info, QWidget* parent)
    : BaseWindow(parent),
      info_(info),
      updates_folder_(UTF16ToUTF8(GetUpdatesDir())),
      fetch_(&FetchWithFileFetcher),
      launcher_(&update_package::LaunchDetached) {
  // The window itself stays transparent, so that the 10-pixel margin around the white frame can
  // show the frame's shadow.
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(Qt::FramelessWindowHint);
  BuildForm();
  outside_widget_->setObjectName("wid_19");
}

void UpdateFormEx::BuildForm() {
  auto* window_layout = new QVBoxLayout(this);
  window_layout->setContentsMargins(10, 10, 10, 10);
  window_layout->setSpacing(0);
  outside_widget_ = new QWidget(this);
  FillWhite(outside_widget_);
  window_layout->addWidget(outside_widget_);
  auto* outside_layout = new QVBoxLayout(outside_widget_);
  outside_layout->setContentsMargins(0, 0, 0, 0);
  outside_layout->setSpacing(0);

  const TitleBar title = MakeTitleBar(outside_widget_, QSize(640, 40), QMargins(20, 0, 15, 0), 5);
  QLabel* lb_title = MakeLabel("lb_logo_white", title.bar, QSize(103, 18));
  QLabel* lb_xinbanben =
      MakeLabel("lb_text_6", title.bar, QSize(0, 23), QObject::tr("COMMON_NEW_VERSION:"));
  lb_xinbanben->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lb_update_num_ = MakeLabel("lb_text_6", title.bar, QSize(0, 23));
  lb_update_num_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The version comes from the service; plain text keeps Qt from interpreting markup in it. The
  // other version label and the update log are set the same way.
  lb_update_num_->setTextFormat(Qt::PlainText);
  btn_min_ = MakeButton("btn_min_type_300", title.bar, QSize(18, 18));
  btn_close_ = MakeButton("btn_close_type_1", title.bar, QSize(18, 18));
  title.row->addWidget(lb_title);
  title.row->addWidget(lb_xinbanben);
  title.row->addWidget(lb_update_num_);
  title.row->addStretch();
  title.row->addWidget(btn_min_);
  title.row->addSpacing(12);
  title.row->addWidget(btn_close_);
  outside_layout->addWidget(title.bar);

  auto* heading = new QHBoxLayout();
  heading->setSpacing(10);
  heading->setContentsMargins(0, 50, 0, 0);
  QLabel* lb_vexalore =
      MakeLabel("lb_text_18", outside_widget_, QSize(), QObject::tr("COMMON_VEXA"));
  lb_for_windows_update_num_ = MakeLabel("lb_text_104", outside_widget_);
  lb_for_windows_update_num_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lb_for_windows_update_num_->setTextFormat(Qt::PlainText);
  heading->addStretch();
  heading->addWidget(lb_vexalore);
  heading->addWidget(lb_for_windows_update_num_);
  heading->addStretch();
  outside_layout->addLayout(heading);

  auto* body = new QVBoxLayout();
  body->setContentsMargins(40, 23, 40, 0);
  body->setSpacing(10);
  QLabel* lb_spilit = MakeLabel("lb_seprator_4", outside_widget_, QSize(0, 1));
  lb_log_ = MakeLabel("lb_text_21", outside_widget_);
  lb_log_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lb_log_->setWordWrap(true);
  lb_log_->setTextFormat(Qt::PlainText);
  lb_log_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  progress_bar_ = new QProgressBar(outside_widget_);
  progress_bar_->setObjectName("pro_update");
  progress_bar_->setFixedHeight(10);
  // The range matches the 0 to 100 that ProgressPercent yields while a download runs within its
  // total.
  progress_bar_->setRange(0, 100);
  progress_bar_->setTextVisible(false);
  body->addWidget(lb_spilit);
  body->addWidget(lb_log_);
  body->addWidget(progress_bar_);
  outside_layout->addLayout(body);

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 15, 40, 15);
  buttons->setSpacing(30);
  const QSize button_size(80, 28);
  btn_cancel_update_ = MakeButton("btn_confirmation_cancel", outside_widget_, button_size,
                                  QObject::tr("COMMON_CANCEL"));
  btn_cancel_ = MakeButton("btn_confirmation_cancel", outside_widget_, button_size,
                           QObject::tr("COMMON_DISCARD_UPDATE"));
  btn_update_ = MakeButton("btn_confirmation_confirm", outside_widget_, button_size,
                           QObject::tr("COMMON_INSTALL_NOW"));
  buttons->addStretch();
  buttons->addWidget(btn_cancel_update_);
  buttons->addWidget(btn_cancel_);
  buttons->addWidget(btn_update_);
  outside_layout->addLayout(buttons);
}

void UpdateFormEx::InitWindow() {
  setWindowTitle(GetLiteralText("version_update"));
  // Less the layout's margin of 10 on each side, this leaves a frame of 640 by 510, and 640 is the
  // width given to the title bar.
  setFixedSize(660, 530);
  ApplyShadowEffect(GetGreyShadowEffect(0.5), outside_widget_);
  // The cancel button and the bar belong to a running download: SlotUpdate brings up the first,
  // the first progress report the second.
  btn_cancel_update_->hide();
  progress_bar_->hide();

  connect(btn_cancel_, &QPushButton::clicked, this, &UpdateFormEx::SlotCancel);
  connect(btn_update_, &QPushButton::clicked, this, &UpdateFormEx::SlotUpdate);
  connect(btn_min_, &QPushButton::clicked, this, &UpdateFormEx::SlotMin);
  connect(btn_close_, &QPushButton::clicked, this, &UpdateFormEx::SlotClose);
  connect(btn_cancel_update_, &QPushButton::clicked, this, &UpdateFormEx::SlotCancelUpdate);
  // The window listens to its own signals. The download callbacks emit them from the GUI thread,
  // so these slots may touch widgets.
  connect(this, &UpdateFormEx::SignalSetProgress, this, &UpdateFormEx::SlotSetProgress);
  connect(this, &UpdateFormEx::SignalDownLoadSuccess, this, &UpdateFormEx::SlotDownLoadSuccess);

  const QString version = QString::fromStdString(DisplayVersion(info_.version));
  lb_log_->setText(QString::fromStdString(info_.updateLog));
  lb_update_num_->setText(version);
  // The system the offer is for is the one this client runs on.
  lb_for_windows_update_num_->setText(QString::fromStdString("for " + GetOsVersionName() + " ") +
                                      version);
  // A forced offer has no discard button; the close button remains and quits the program.
  btn_cancel_->setVisible(!info_.force);
}

// Works on its own copy of the string, byte by byte: "1.2-b3" becomes "1.2..3", and a multi-byte
// character becomes several points.
std::string UpdateFormEx::DisplayVersion(std::string version) {
  for (char& byte : version) {
    if (byte < '0' || byte > '9') {
      byte = '.';
    }
  }
  return version;
}

// The fraction is cut off, not rounded: 3 of 8 bytes give 37. Testing the total first also avoids
// a division by zero.
int UpdateFormEx::ProgressPercent(double download_total, double downloaded) {
  if (download_total <= 0) {
    return -1;
  }
  return static_cast<int>(downloaded / download_total * 100);
}

void UpdateFormEx::SlotSetProgress(int percent) {
  progress_bar_->setVisible(true);
  // A value outside the range, such as the -1 for an unknown total, still makes the bar visible
  // but leaves its last position alone.
  if (percent >= 0 && percent <= 100) {
    progress_bar_->setValue(percent);
  }
}

void UpdateFormEx::SlotUpdate() {
  // With both buttons hidden, the teacher cannot start a second download or discard the offer
  // while this one runs. Cancelling is offered in their place unless the update is forced.
  btn_update_->hide();
  btn_cancel_->hide();
  btn_cancel_update_->setVisible(!info_.force);
  // The callbacks get copies of the folder and the digest, because they run on another thread and
  // must not read members of a window that may be closing.
  const std::string folder = updates_folder_;
  const std::string digest = info_.patchSha256;
  // Checking and unpacking take a while on the UI-helper thread; the window may be
  // closed meanwhile, so results are handed over on the GUI thread, and only
  // while the window still exists.
  const QPointer<UpdateFormEx> self(this);
  auto done = ToWeakCallback([self, folder, digest](const std::string& archive) {
    const QString installer =
        QString::fromStdU16String(update_package::PrepareInstaller(archive, folder, digest));
    // Posting to qApp, which lives on the GUI thread, moves the result there. Widgets are
    // destroyed on that same thread, so the window cannot vanish between the test of self and the
    // emit. A failed preparation travels the same way, as an empty path.
    QMetaObject::invokeMethod(
        qApp,
        [self, installer]() {
          if (self) {
            emit self->SignalDownLoadSuccess(installer);
          }
        },
        Qt::QueuedConnection);
  });
  // Of the four numbers in a report the last two are used, the total first and then the amount
  // downloaded, in the order ProgressPercent takes them.
  auto progress = ToWeakCallback([self](double, double, double total, double downloaded) {
    const int percent = ProgressPercent(total, downloaded);
    QMetaObject::invokeMethod(
        qApp,
        [self, percent]() {
          if (self) {
            emit self->SignalSetProgress(percent);
          }
        },
        Qt::QueuedConnection);
  });
  fetch_(info_.patchUrl, folder, done, progress);
}

void UpdateFormEx::SlotDownLoadSuccess(QString path) {
  installer_path_ = path.toStdU16String();
  SlotUnCompressSuccess(path);
}

void UpdateFormEx::SlotUnCompressSuccess(QString path) {
  const std::u16string installer = path.toStdU16String();
  // The tests run from left to right, so the launcher is called only for an existing file and only
  // if one is set. The program quits after a successful start; until then it must stay alive to
  // report a failure.
  if (FilePathExists(installer, false) && launcher_ && launcher_(installer)) {
    QuitApplication();
    return;
  }
  ShowFailure();
}

// A failed download, check, unpack or start: the teacher is told, and a
// forced update ends the program only once the box is closed.
void UpdateFormEx::ShowFailure() {
  if (info_.force) {
    // Quitting hangs on the box's callback and not on the line after the call, so the message can
    // be read first. The answer itself does not matter.
    ShowMsgBox(GetLiteralTextW("there_problem_update_download_latest"),
               ToWeakCallback([](int) { QuitApplication(); }),
               QObject::tr("COMMON_HINT").toStdU16String(), GetLiteralTextW("confirm"),
               std::u16string(), false, false);
    return;
  }
  ShowMsgBox(QObject::tr("UPDATE_FORM_CLOSE_MSG").toStdU16String(), MsgBoxCallback(),
             QObject::tr("COMMON_HINT").toStdU16String(), GetLiteralTextW("confirm"),
             std::u16string(), false, false);
  // After a failed optional update the teacher carries on with the present client: login is
  // requested, then this window closes, as in SlotCancel and SlotClose.
  OpenMainLoginForm();
  close();
}

void UpdateFormEx::SlotCancel() {
  if (!info_.force) {
    OpenMainLoginForm();
  }
  close();
}

void UpdateFormEx::SlotCancelUpdate() {
  ShowMsgBox(QObject::tr("UPDATE_FORM_MSG_BOX").toStdU16String(),
             ToWeakCallback([this](int answer) {
               // Any answer but OK leaves the window and the running download as they were.
               if (answer != kMsgBoxOk) {
                 return;
               }
               if (!info_.force) {
                 OpenMainLoginForm();
               }
               close();
             }),
             QObject::tr("COMMON_HINT").toStdU16String(), QObject::tr("COMMON_OK").toStdU16String(),
             QObject::tr("COMMON_CANCEL").toStdU16String(), false, false);
}

void UpdateFormEx::SlotClose() {
  // Closing a forced offer must not open the way to the login window, so it ends the program
  // instead.
  if (info_.force) {
    QuitApplication();
    return;
  }
  OpenMainLoginForm();
  close();
}

void UpdateFormEx::SlotMin() { showMinimized(); }

void UpdateFormEx::paintEvent(QPaintEvent* /*event*/) {
  // A QWidget subclass with its own paintEvent has to draw PE_Widget itself for style sheet
  // backgrounds and borders to appear.
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

UpdateFormEx* ShowUpdateForm(const UpdateInfo& info, QWidget* parent) {
  auto* window = qobject_cast<UpdateFormEx*>(
      WindowRegistry::GetInstance().GetWindow(UpdateFormEx::kClassName, UpdateFormEx::kClassName));
  // info and parent count only when a window is built; an open one keeps the offer it was created
  // with.
  if (window == nullptr) {
    window = new UpdateFormEx(info, parent);
    window->Create();
  }
  window->show();
  return window;
}
