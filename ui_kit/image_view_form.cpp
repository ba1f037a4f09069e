#include "ui_kit/image_view_form.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "ui_kit/picture_save_aside.h"
#include "ui_kit/picture_save_dialog.h"
#include "ui_kit/image_fit.h"
#include "ui_kit/image_view_tool_box.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"

namespace {

constexpr int kViewerMinWidth = 700;
constexpr int kViewerMinHeight = 500;
constexpr int kHintMs = 2000;
constexpr float kMaxScale = 5.0f;
constexpr float kMinScale = 0.1f;
// The frame's style rules follow the window between its framed and maximized looks
// (not "maximized": QWidget has a read-only property of that name).
constexpr char kMaximizedProperty[] = "maximizedView";

// At least the smallest window: a sum at or below the limit becomes the limit.
int AtLeast(int value, int limit) { return value <= limit ? limit : value; }

// The zoom rung in tenths; the small bias keeps a rung such as 0.7 (stored as
// 0.69999...) on its own rung instead of the one below.
int ScaleTenths(float scale) { return static_cast<int>(scale * 10.0f + 0.0001f); }

int NextRung(int tenths, bool zoom_in) {
  if (zoom_in) {
    const int step = tenths < 10 ? 1 : (tenths < 20 ? 2 : 5);
    return std::min(tenths + step, 50);
  }
  const int step = tenths <= 10 ? 1 : (tenths <= 20 ? 2 : 5);
  return std::max(tenths - step, 1);
}

// Null when neither the file nor the placeholder loads.
QImage ReadOrPlaceholder(const QString& path) {
  QImage picture;
  if (!picture.load(path)) {
    picture.load(QString::fromLatin1(ImageViewForm::kPlaceholderPath));
  }
  return picture;
}

}  // namespace

ImageViewForm::ImageViewForm(QWidget* parent) : BaseWindow(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  save_folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  hint_timer_ = new QTimer(this);
  hint_timer_->setSingleShot(true);
  hint_timer_->setInterval(kHintMs);
  connect(hint_timer_, &QTimer::timeout, this, &ImageViewForm::OnHideScaleHite);
  BuildForm();
}

void ImageViewForm::BuildForm() {
  setObjectName("imageViewForm");
  resize(kViewerMinWidth, kViewerMinHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame(this);
  frame_->setObjectName("frame");
  frame_->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(frame_);
  wid_image_ = new QWidget(frame_);
  wid_image_->setObjectName("wid_image");
  lab_image_ = MakeLabel("lab_image", wid_image_);
  btn_close_ = MakeToolButton("btn_close", frame_);
  btn_close2_ = MakeToolButton("btn_close2", frame_);
  btn_pre_ = MakeToolButton("btn_pre", frame_);
  btn_next_ = MakeToolButton("btn_next", frame_);
  lab_num_ = MakeLabel("lab_num", frame_, QSize(50, 20));
}

void ImageViewForm::InitWindow() {
  setWindowTitle(QString::fromUtf8("图片预览"));
  SetStylePropertyAndRefresh(frame_, kMaximizedProperty, false);
  lab_num_->setAlignment(Qt::AlignCenter);
  lab_num_->hide();

  tool_box_ = new ImageViewToolBox(frame_);
  tool_layout_ = new QHBoxLayout(frame_);
  tool_layout_->addWidget(tool_box_, 0, Qt::AlignLeft | Qt::AlignTop);
  tool_layout_->addStretch(1);
  connect(tool_box_, &ImageViewToolBox::SignalNormal, this, [this] { SetScale(1.0f); });
  connect(tool_box_, &ImageViewToolBox::SignalMax, this, &ImageViewForm::Maximize);
  connect(tool_box_, &ImageViewToolBox::SignalRestore, this, &ImageViewForm::Restore);
  connect(tool_box_, &ImageViewToolBox::SignalMagnify, this, [this] { StepZoom(true); });
  connect(tool_box_, &ImageViewToolBox::SignalReduce, this, [this] { StepZoom(false); });
  connect(tool_box_, &ImageViewToolBox::SignalRotate, this, &ImageViewForm::RotateImage);
  connect(tool_box_, &ImageViewToolBox::SignalSave, this, &ImageViewForm::SaveImage);

  btn_next_->hide();
  btn_pre_->hide();
  connect(btn_close_, &QToolButton::clicked, this, &ImageViewForm::OnCloseWindow);
  connect(btn_close2_, &QToolButton::clicked, this, &ImageViewForm::OnCloseWindow);
  connect(btn_pre_, &QToolButton::clicked, this, &ImageViewForm::OnPreImage);
  connect(btn_next_, &QToolButton::clicked, this, &ImageViewForm::OnNextImage);
}

bool ImageViewForm::LoadImage(const std::u16string& path, bool fit_window, bool save_disabled) {
  return reads_.Post([file = QString::fromStdU16String(path)] { return ReadOrPlaceholder(file); },
                     [this, path, fit_window, save_disabled](const QImage& image) {
                       ShowImage(image, path, fit_window, save_disabled);
                     });
}

void ImageViewForm::ShowImage(const QImage& image, const std::u16string& path, bool fit_window,
                              bool save_disabled) {
  source_image_ = image;
  tool_box_->SetSaveButtonState(true, !save_disabled);
  current_path_ = path;

  const Fit fit = FitToWorkArea();
  scale_ = fit.scale;
  if (fit_window && !maximized_) {
    ResizeToFit(fit);
  }
  const QSize shown = display_image_.size();
  lab_image_->setGeometry((width() - shown.width()) / 2 - 15, (height() - shown.height()) / 2 - 15,
                          shown.width(), shown.height());
  lab_image_->setPixmap(QPixmap::fromImage(display_image_));
  lab_image_->setScaledContents(true);
  lab_image_->show();
  UpdateNavigation();
}

void ImageViewForm::SetMultipleImages(bool multiple) {
  multiple_images_ = multiple;
  if (!multiple) {
    btn_pre_->hide();
    btn_next_->hide();
  }
  UpdateToolStates();
}

QSize ImageViewForm::TurnedSourceSize() const {
  const QSize size = source_image_.size();
  return angle_ == 90 || angle_ == 270 ? size.transposed() : size;
}

ImageViewForm::Fit ImageViewForm::FitToWorkArea() {
  const QSize image = TurnedSourceSize();
  const QRect work = GetWorkArea();
  Fit fit;
  fit.margin = maximized_ ? 0 : 30;
  const QSize area(work.width() - fit.margin, work.height() - fit.margin);
  fit.scale = FitImageScale(image, area);
  fit.width = static_cast<int>(static_cast<float>(image.width()) * fit.scale);
  fit.height = static_cast<int>(static_cast<float>(image.height()) * fit.scale);
  QTransform turn;
  turn.rotate(angle_);
  display_image_ =
      source_image_.transformed(turn, Qt::SmoothTransformation)
          .scaled(fit.width, fit.height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  fit.width = std::min(fit.width, area.width());
  fit.height = std::min(fit.height, area.height());
  return fit;
}

void ImageViewForm::ResizeToFit(const Fit& fit) {
  ResizeWindow(AtLeast(fit.width + fit.margin, kViewerMinWidth),
               AtLeast(fit.height + fit.margin, kViewerMinHeight));
}

void ImageViewForm::ResizeWindow(int w, int h) {
  const QRect available = GetWorkArea();
  setFixedSize(w, h);
  move((available.width() - w) / 2, (available.height() - h) / 2);
  frame_->setFixedSize(w, h);
  wid_image_->setGeometry(15, 15, w - 30, h - 30);
  btn_close2_->setGeometry(w - 42, 0, 42, 42);
  btn_close2_->setVisible(maximized_);
  btn_close_->setGeometry(w - 40, 16, 24, 24);
  btn_close_->setVisible(!maximized_);
  btn_close_->raise();
  btn_pre_->setGeometry(20, (h - 66) / 2, 32, 66);
  btn_next_->setGeometry(w - 52, (h - 66) / 2, 32, 66);
  tool_layout_->setContentsMargins((w - 415) / 2, h - 120, 0, 0);
}

void ImageViewForm::CenterImageLabel() {
  lab_image_->move((width() - lab_image_->width()) / 2 - 15,
                   (height() - lab_image_->height()) / 2 - 15);
}

bool ImageViewForm::ScaledSize(float scale, int& w, int& h) const {
  if (scale <= 0.0f) {
    return false;
  }
  const QSize image = TurnedSourceSize();
  w = static_cast<int>(static_cast<float>(image.width()) * scale);
  h = static_cast<int>(static_cast<float>(image.height()) * scale);
  QSize screen = GetWorkArea().size();
  if (angle_ == 90 || angle_ == 270) {
    screen.transpose();
  }
  return w <= 2 * screen.width() && h <= 2 * screen.height();
}

void ImageViewForm::SetScale(float scale) {
  int w = 0;
  int h = 0;
  if (!ScaledSize(scale, w, h)) {
    return;
  }
  scale_ = scale;
  lab_image_->setGeometry((width() - w) / 2 - 15, (height() - h) / 2 - 15, w, h);
  ShowScaleHint();
  UpdateToolStates();
}

void ImageViewForm::StepZoom(bool zoom_in) {
  if (zoom_in ? scale_ >= kMaxScale : scale_ <= kMinScale) {
    return;
  }
  SetScale(static_cast<float>(NextRung(ScaleTenths(scale_), zoom_in)) / 10.0f);
}

void ImageViewForm::Maximize() {
  maximized_ = true;
  SetStylePropertyAndRefresh(frame_, kMaximizedProperty, true);
  const QRect available = GetWorkArea();
  ResizeWindow(available.width(), available.height());
  CenterImageLabel();
  UpdateToolStates();
}

void ImageViewForm::Restore() {
  maximized_ = false;
  SetStylePropertyAndRefresh(frame_, kMaximizedProperty, false);
  ResizeToFit(FitToWorkArea());
  CenterImageLabel();
  UpdateToolStates();
}

void ImageViewForm::RotateImage() {
  angle_ = (angle_ + 270) % 360;
  QTransform turn;
  turn.rotate(-90);
  display_image_ = display_image_.transformed(turn, Qt::SmoothTransformation);
  lab_image_->setPixmap(QPixmap::fromImage(display_image_));
  const QSize before = lab_image_->size();
  lab_image_->setGeometry((width() - before.height()) / 2 - 15,
                          (height() - before.width()) / 2 - 15, before.height(), before.width());
  UpdateToolStates();
}

void ImageViewForm::SaveImage() {
  const QString path = AskPictureSavePath(QString::fromUtf8("保存"), save_folder_, nullptr);
  if (!path.isEmpty()) {
    SaveImageTo(path);
  }
}

void ImageViewForm::SaveImageTo(const QString& file_path) {
  save_folder_ = QFileInfo(file_path).absolutePath();
  SavePictureAside(*this, source_image_, file_path, [](bool saved) {
    if (!saved) {
      ShowTimedMsgBox(QObject::tr("IMAGE_VIEW_CLOSE_MSG").toStdU16String(), u"提示", 3);
    }
  });
}

void ImageViewForm::SetImagePosition(int position, int count) {
  position_ = position;
  count_ = count;
}

void ImageViewForm::UpdateNavigation() {
  const bool has_next = position_ < count_;
  const bool has_pre = position_ > 1;
  btn_next_->setEnabled(has_next);
  btn_next_->setToolTip(has_next ? QString() : QObject::tr("IMAGE_VIEW_TIP_0"));
  btn_pre_->setEnabled(has_pre);
  btn_pre_->setToolTip(has_pre ? QString() : QObject::tr("IMAGE_VIEW_TIP_1"));
  UpdatePositionLabel();
  UpdateToolStates();
}

void ImageViewForm::UpdatePositionLabel() {
  if (count_ > 1 && position_ > 0) {
    lab_num_->setText(QStringLiteral("%1 / %2").arg(position_).arg(count_));
  }
}

void ImageViewForm::UpdateToolStates() {
  if (multiple_images_) {
    btn_next_->show();
    btn_pre_->show();
  }
  int w = 0;
  int h = 0;
  tool_box_->SetNormalButtonState(true,
                                  ScaledSize(1.0f, w, h) && std::abs(scale_ - 1.0f) > 0.000001f);
  tool_box_->SetMaxButtonState(!maximized_, true);
  tool_box_->SetRestoreButtonState(maximized_, true);
}

void ImageViewForm::ShowScaleHint() {
  const int percent = static_cast<int>(scale_ * 100.0f);
  const int rounded = percent - percent % 10 + (percent % 10 >= 5 ? 10 : 0);
  lab_num_->setText(QStringLiteral("%1%").arg(rounded));
  lab_num_->setGeometry((width() - 50) / 2, (height() - 20) / 2, 50, 20);
  lab_num_->show();
  lab_num_->raise();
  hint_timer_->start();
}

void ImageViewForm::OnCloseWindow() { close(); }

void ImageViewForm::OnPreImage() { emit SignalStepImage(false); }

void ImageViewForm::OnNextImage() { emit SignalStepImage(true); }

void ImageViewForm::OnHideScaleHite() { lab_num_->hide(); }

bool ImageViewForm::HitImage(const QPoint& pos) const {
  const QRect label(lab_image_->mapTo(this, QPoint(0, 0)), lab_image_->size());
  return label.contains(pos) && (label.width() > width() || label.height() > height());
}

void ImageViewForm::mousePressEvent(QMouseEvent* event) {
  last_pos_ = event->pos();
  if (HitImage(event->pos())) {
    dragging_image_ = true;
  } else {
    Drag().Press(event);
  }
}

void ImageViewForm::mouseMoveEvent(QMouseEvent* event) {
  if (Drag().Move(event)) {
    return;
  }
  if (!HitImage(event->pos())) {
    return;
  }
  if (!dragging_image_) {
    lab_image_->setCursor(Qt::SizeAllCursor);
    return;
  }
  if (event->pos() != last_pos_) {
    lab_image_->move(lab_image_->pos() + event->pos() - last_pos_);
    last_pos_ = event->pos();
    lab_image_->setCursor(Qt::PointingHandCursor);
  }
}

void ImageViewForm::mouseReleaseEvent(QMouseEvent* /*event*/) {
  if (dragging_image_) {
    lab_image_->setCursor(Qt::SizeAllCursor);
  }
  dragging_image_ = false;
  Drag().Release();
}

void ImageViewForm::wheelEvent(QWheelEvent* event) { StepZoom(event->angleDelta().y() > 0); }

void ImageViewForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && maximized_) {
    Restore();
    return;
  }
  event->ignore();
}
