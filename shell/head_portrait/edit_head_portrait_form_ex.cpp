/*
 * Runs the head portrait editor from choosing a file to uploading the crop. The capture widget
 * emits crops, which SlotShowCaptureImage turns into two round previews and keeps in full for
 * saving. A save goes through steps that each start the next: write the file on a disk thread,
 * request a token, upload on a separate thread, then tell callback_. Results of the last two are
 * posted back to the GUI thread, and failures meet in ReportFailure. The file dialog, token
 * request and upload are replaceable hooks shared by every editor.
 */
#include "shell/head_portrait/edit_head_portrait_form_ex.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <thread>

#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/time_value.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/widget_effects.h"
#include "shell/head_portrait/capture_image_form_ex.h"
#include "ui_kit/existing_folder.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"

namespace {

// The set is created with its defaults on first use and lives for the rest of the program;
// SetHooks replaces it as a whole.
HeadPortraitHooks& Hooks() {
  static HeadPortraitHooks hooks = HeadPortraitHooks::Defaults();
  return hooks;
}

QString ChooseFileWithDialog(QWidget* parent, QString& last_folder) {
  QFileDialog dialog(parent, QString());
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("Images(*.png *.jpg *.jpeg *.bmp)");
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setDirectory(ExistingFolder(last_folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return QString();
  }
  // The caller's folder is updated only after an accepted choice, so the next dialog opens there
  // and a cancelled one leaves it alone.
  last_folder = dialog.directory().absolutePath();
  return dialog.selectedFiles().first();
}

void UploadToCloud(const QiNiuUploadInfo& info, const UploadDoneCallback& done) {
  QiniuMultiUpload().UploadFile(info, done);
}

// Runs f on the GUI thread while the editor lives. The guard is only read
// there, so a window deleted meanwhile is never touched.
template <typename F>
void PostToWindow(QPointer<EditHeadPortraitFormEx> guard, F f) {
  // Using qApp as the receiver queues the call to the GUI thread whichever thread posts it.
  QMetaObject::invokeMethod(
      qApp,
      [guard, f] {
        if (guard) {
          f(guard.data());
        }
      },
      Qt::QueuedConnection);
}

}  // namespace

HeadPortraitHooks HeadPortraitHooks::Defaults() {
  return {&ChooseFileWithDialog, &ApiGetUploadToken, &UploadToCloud};
}

// An upload that has already started keeps the hook it copied; later steps look up the new set.
void EditHeadPortraitFormEx::SetHooks(HeadPortraitHooks hooks) { Hooks() = std::move(hooks); }

EditHeadPortraitFormEx::EditHeadPortraitFormEx(HeadPortraitCallback callback)
    : BaseWindow(nullptr),
      last_folder_(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
      callback_(std::move(callback)) {
  BuildForm();
}

// callback_ is read when a save ends, so a save still under way reports to the new callback.
void EditHeadPortraitFormEx::SetCallback(HeadPortraitCallback callback) {
  callback_ = std::move(callback);
}

void EditHeadPortraitFormEx::BuildForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 4, 6, 8);
  frame_ = new QFrame(this);
  frame_->setObjectName("frame");
  outer->addWidget(frame_);
  auto* column = new QVBoxLayout(frame_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const TitleBar title = MakeTitleBar(frame_, QSize(0, 40), QMargins(20, 0, 20, 0), 6);
  title_bar_ = title.bar;
  title_label_ = MakeLabel("lb_title", title_bar_);
  close_button_ = MakeButton("btn_close", title_bar_, QSize(18, 18));
  title.row->addWidget(title_label_);
  title.row->addStretch();
  title.row->addWidget(close_button_);
  column->addWidget(title_bar_);

  auto* row = new QHBoxLayout();
  row->setSpacing(40);
  row->setContentsMargins(40, 12, 40, 12);
  // The frame gets an empty layout here; the capture widget is put into it by InitWindow.
  capture_frame_ = new QFrame(frame_);
  capture_frame_->setObjectName("fr_capture");
  auto* capture_layout = new QHBoxLayout(capture_frame_);
  capture_layout->setObjectName("layout_capture");
  capture_layout->setContentsMargins(0, 0, 0, 0);
  vseparator_ = MakeLabel("lb_vseprator", frame_, QSize(1, 0));
  auto* previews = new QVBoxLayout();
  previews->setSpacing(0);
  big_label_ = MakeLabel("lb_head_big", frame_, QSize(138, 138));
  note_label_ = MakeLabel("lb_note", frame_);
  small_label_ = MakeLabel("lb_head_small", frame_, QSize(50, 50));
  note2_label_ = MakeLabel("lb_note_2", frame_);
  previews->addWidget(big_label_, 0, Qt::AlignHCenter);
  previews->addWidget(note_label_, 0, Qt::AlignHCenter);
  previews->addStretch();
  previews->addWidget(small_label_, 0, Qt::AlignHCenter);
  previews->addWidget(note2_label_, 0, Qt::AlignHCenter);
  row->addWidget(capture_frame_);
  row->addWidget(vseparator_);
  row->addLayout(previews);
  column->addLayout(row);

  separator_ = MakeLabel("lb_seprator", frame_, QSize(0, 1));
  column->addWidget(separator_);

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 9, 0, 9);
  edit_button_ = MakeButton("btn_edit", frame_, QSize(92, 40));
  save_button_ = MakeButton("btn_save", frame_, QSize(100, 48));
  buttons->addStretch();
  buttons->addWidget(edit_button_);
  buttons->addWidget(save_button_);
  buttons->addStretch();
  column->addLayout(buttons);
}

void EditHeadPortraitFormEx::InitWindow() {
  title_label_->setText(QObject::tr("EDIT_HEAD_PORTRAIT_LB_TITLE"));
  note_label_->setText(QObject::tr("EDIT_HEAD_PORTRAIT_LB_NOTE"));
  note2_label_->setText(QObject::tr("EDIT_HEAD_PORTRAIT_LB_NOTE2"));
  edit_button_->setText(QObject::tr("EDIT_HEAD_PORTRAIT_BTN_EDIT"));
  save_button_->setText(QObject::tr("COMMON_SAVE"));
  setWindowTitle(QObject::tr("EDIT_HEAD_PORTRAIT_WINDOW_TITLE"));

  setAttribute(Qt::WA_TranslucentBackground);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(532, 392);
  SetDropShadow(0, 2, 12, QColor(0, 0, 0, 40), frame_);

  capture_frame_->setFixedSize(224, 224);
  // SlotSelectImage uses this widget, so InitWindow has to run before a picture can be chosen.
  capture_ = new CaptureImageFormEx(this);
  capture_->SetAreaSize(capture_frame_->width(), capture_frame_->height());
  capture_frame_->layout()->addWidget(capture_);
  capture_frame_->layout()->setAlignment(capture_, Qt::AlignCenter);
  // Saving stays disabled until a crop that is not null arrives.
  save_button_->setEnabled(false);

  ApplyStyleNames();
  connect(close_button_, &QPushButton::clicked, this, &QWidget::close);
  connect(edit_button_, &QPushButton::clicked, this, &EditHeadPortraitFormEx::SlotSelectImage);
  connect(capture_, &CaptureImageFormEx::SignalCaptureImage, this,
          &EditHeadPortraitFormEx::SlotShowCaptureImage);
  connect(save_button_, &QPushButton::clicked, this,
          &EditHeadPortraitFormEx::SlotUploadNewHeadPortrait);
}

void EditHeadPortraitFormEx::ApplyStyleNames() {
  // These names replace the object names given in BuildForm, so lb_title becomes lb_text_6, for
  // example. Code that searches by object name has to use the later one.
  const std::pair<QWidget*, const char*> names[] = {
      {frame_, "fr_1"},
      {title_label_, "lb_text_6"},
      {close_button_, "btn_close_type_1"},
      {edit_button_, "btn_light_style2"},
      {save_button_, "btn_12"},
      {separator_, "lb_seprator_4"},
      {vseparator_, "lb_seprator_dotted_1"},
      {note_label_, "lb_text_343"},
      {note2_label_, "lb_text_343"},
      {capture_frame_, "fr_6"},
  };
  for (const auto& [widget, name] : names) {
    SetObjectNameAndRefresh(widget, name);
  }
}

void EditHeadPortraitFormEx::SlotSelectImage() {
  // An unset hook counts as a cancelled choice.
  const QString path = Hooks().choose_file ? Hooks().choose_file(this, last_folder_) : QString();
  if (!path.isEmpty()) {
    // The frame's fixed size is passed because the capture widget shrinks to each fitted picture;
    // using its own size would make the next picture smaller still.
    capture_->SelectImage(path, capture_frame_->width(), capture_frame_->height());
  } else if (!isVisible()) {
    close();
  }
}

void EditHeadPortraitFormEx::SlotShowCaptureImage(QImage crop) {
  // The labels are redrawn at the next paint, so several crops arriving between two paints cost
  // one redraw.
  previews_dirty_ = true;
  if (crop.isNull()) {
    full_crop_ = QImage();
    big_preview_ = QImage();
    small_preview_ = QImage();
    save_button_->setEnabled(false);
    update();
    return;
  }
  save_button_->setEnabled(true);
  full_crop_ = crop;
  // Scaling runs for each drag step, where the fast method keeps the previews responsive. The full
  // crop is stored unscaled for saving.
  big_preview_ = crop.scaled(big_label_->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  small_preview_ = crop.scaled(small_label_->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  update();
}

void EditHeadPortraitFormEx::paintEvent(QPaintEvent* event) {
  if (previews_dirty_) {
    // The flag is cleared first because setting a label's pixmap can bring on another paint, which
    // would otherwise redraw the previews again.
    previews_dirty_ = false;
    RedrawPreview(big_label_, big_preview_);
    RedrawPreview(small_label_, small_preview_);
  }
  BaseWindow::paintEvent(event);
}

void EditHeadPortraitFormEx::RedrawPreview(QLabel* label, const QImage& preview) {
  QImage image(label->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The mask is drawn first as the shape to keep. SourceIn then replaces it with the preview,
  // using the mask's alpha, so the preview is cut to its outline. With a null preview the mask
  // itself remains visible.
  painter.drawImage(
      0, 0, QImage(kMaskPath).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  if (!preview.isNull()) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(0, 0, preview);
  }
  // Painting has to end before the image is converted and released.
  painter.end();
  label->setPixmap(QPixmap::fromImage(image));
}

std::u16string EditHeadPortraitFormEx::HeadFileName(const TimeFields& t) {
  std::u16string name;
  // The numbers are not padded: year 2030, month 4, day 5 at 6:07:08 gives
  // temp_head_icon_203045678.png.
  return FormatWStringInto(name, u"temp_head_icon_%d%d%d%d%d%d.png", t.year, t.month,
                           t.day_of_month, t.hour, t.minute, t.second);
}

QImage EditHeadPortraitFormEx::FitForSaving(const QImage& crop) {
  // Smaller crops are enlarged too, so a square crop ends up kSavedSide on each side.
  return crop.scaled(kSavedSide, kSavedSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void EditHeadPortraitFormEx::SlotUploadNewHeadPortrait() {
  if (full_crop_.isNull()) {
    return;
  }
  // The button is disabled to keep a second click from starting the same save; ReportFailure
  // enables it again for a retry.
  save_button_->setEnabled(false);
  TimeFields now;
  TimeValue::Now().ToFields(now, true);
  const std::u16string name = HeadFileName(now);
  const std::u16string folder = GetFilesDir();
  const std::u16string path = folder + name;
  // The scaled picture replaces the full crop, so a retry without a new selection starts from the
  // saved size.
  full_crop_ = FitForSaving(full_crop_);
  PostDiskWork(
      *this,
      [crop = full_crop_, folder, path] {
        // The files folder may not exist yet on a fresh profile.
        QDir().mkpath(QString::fromStdU16String(folder));
        return crop.save(QString::fromStdU16String(path));
      },
      [this, name, path](bool saved) {
        if (!saved) {
          ReportFailure(QObject::tr("EDIT_HEAD_PORTRAIT_SIGNAL").toStdU16String());
          return;
        }
        RequestToken(name, path);
      });
}

// The upload reads the file, so it is asked for once the file is whole.
void EditHeadPortraitFormEx::RequestToken(const std::u16string& name, const std::u16string& path) {
  // The upload record is filled in two steps: the key and path here, the token and base URL in
  // OnTokenResult. StartUpload must not run before both.
  upload_info_.key = name;
  upload_info_.filePath = path;
  // The reply arrives on a task thread; only the GUI thread touches the window.
  QPointer<EditHeadPortraitFormEx> guard(this);
  // Two guards are needed: the weak callback covers an editor already gone when the reply arrives,
  // and the QPointer covers one deleted between the posting and the queued call.
  auto on_token = ToWeakCallback(
      [guard](int code, std::u16string message, std::string base_url, std::string token) {
        PostToWindow(guard, [=](EditHeadPortraitFormEx* editor) {
          // Code 0 means success. The strings are copied into the queued call because the reply's
          // own parameters end with the callback, and the token and base URL change places on the
          // way.
          editor->OnTokenResult(code == 0, token, base_url, message);
        });
      });
  Hooks().request_token(UTF16ToUTF8(name), on_token);
}

void EditHeadPortraitFormEx::OnTokenResult(bool ok, const std::string& token,
                                           const std::string& base_url,
                                           const std::u16string& message) {
  // A successful reply without a token is a failure as well. The reply's message is shown when it
  // has one, otherwise the general text.
  if (!ok || token.empty()) {
    ReportFailure(message.empty() ? QObject::tr("EDIT_HEAD_PORTRAIT_SIGNAL").toStdU16String()
                                  : message);
    return;
  }
  upload_info_.token = token;
  upload_info_.baseUrl = base_url;
  StartUpload();
}

void EditHeadPortraitFormEx::StartUpload() {
  QPointer<EditHeadPortraitFormEx> guard(this);
  UploadDoneCallback done = ToWeakCallback([guard](bool ok, const std::string& text) {
    PostToWindow(guard,
                 [=](EditHeadPortraitFormEx* editor) { editor->OnUploadFinished(ok, text); });
  });
  // The detached thread may outlast the editor, so it owns copies of the record, the hook and the
  // callback and does not use the window. The hook is read here, on the calling thread.
  std::thread([info = upload_info_, upload = Hooks().upload, done] {
    upload(info, done);
  }).detach();
}

void EditHeadPortraitFormEx::OnUploadFinished(bool ok, const std::string& text) {
  if (!ok) {
    ReportFailure(QObject::tr("EDIT_HEAD_PORTRAIT_SIGNAL").toStdU16String());
    return;
  }
  if (callback_) {
    // Success passes the upload's text with an empty message; ReportFailure passes an empty text
    // with the message. The save button stays disabled after success until another crop arrives.
    callback_(text, std::u16string());
  }
}

// A failed save is told to the teacher and the same crop can be saved again.
void EditHeadPortraitFormEx::ReportFailure(const std::u16string& message) {
  ShowToast(message, kToastSeconds);
  // Without a crop there is nothing to retry, so the button stays disabled.
  save_button_->setEnabled(!full_crop_.isNull());
  if (callback_) {
    callback_(std::string(), message);
  }
}

void ShowEditHeadPortraitWindow(HeadPortraitCallback callback) {
  const std::u16string name = EditHeadPortraitFormEx::kClassName;
  auto* editor =
      qobject_cast<EditHeadPortraitFormEx*>(WindowRegistry::GetInstance().GetWindow(name, name));
  if (editor != nullptr) {
    editor->SetCallback(std::move(callback));
  } else {
    editor = new EditHeadPortraitFormEx(std::move(callback));
    editor->Create();
    // The first choice is made before the editor is shown, which is how SlotSelectImage recognises
    // it when the user cancels.
    editor->SlotSelectImage();
    // A cancelled first choice closed (and unregistered) the editor; one the
    // registry refused (the program is closing) is closed here.
    if (WindowRegistry::GetInstance().GetWindow(name, name) != editor) {
      editor->close();
      return;
    }
  }
  // An editor that is already on screen is hidden first so that show opens it anew; for a fresh
  // one the hide changes nothing.
  editor->hide();
  editor->show();
}
