/*
 * Lets the user cut a rectangle out of a picture and hands its saved file to a callback. The
 * picture label lies under two nested rings of strips: the outer ring fills the window around the
 * picture, the shadow ring grows as a corner is dragged, and what is left inside is the crop.
 * LoadImage reads the file, then ShowPicture scales it, sizes the window and resets both rings.
 * InitWindow has to install the layout before any of this, since the crop is read from the
 * layout's geometry.
 */
#include "ui_kit/image_clip_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "ui_kit/image_fit.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/picture_save_aside.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"

namespace {

constexpr int kMinWidth = 700;
constexpr int kMinHeight = 500;
// Room around the picture for the window's margins and the bottom bar.
constexpr int kSideRoom = 50;
constexpr int kBottomRoom = 97;

// The corner handles are found by their geometry in mousePressEvent; the label itself only brings
// the cursor.
QLabel* MakeCorner(const char* name, Qt::CursorShape cursor, QWidget* parent) {
  QLabel* corner = MakeLabel(name, parent, QSize(56, 56));
  corner->setCursor(cursor);
  return corner;
}

// Default margins or spacing in any of the nested layouts would shift the crop against the
// picture, which is positioned by hand.
QBoxLayout* Tight(QBoxLayout* layout) {
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

// Tells the direction from the object name, so the names given in BuildForm must keep these
// prefixes or a strip is resized the wrong way.
bool IsHorizontalStrip(const QLabel* strip) {
  const QString name = strip->objectName();
  return name.startsWith("lab_top") || name.startsWith("lab_bottom");
}

}  // namespace

ImageClipWindow::ImageClipWindow(QWidget* parent) : BaseWindow(parent) { BuildForm(); }

void ImageClipWindow::BuildForm() {
  setObjectName("ImageClipForm");
  resize(kMinWidth, kMinHeight);
  // Created first so that the strips and handles lie above the picture.
  lab_image_ = MakeLabel("lab_image", this);

  lab_top_ = MakeLabel("lab_top", this);
  lab_bottom_ = MakeLabel("lab_bottom", this);
  lab_left_ = MakeLabel("lab_left", this);
  lab_right_ = MakeLabel("lab_right", this);
  lab_top_shadow_ = MakeLabel("lab_top_shadow", this);
  lab_bottom_shadow_ = MakeLabel("lab_bottom_shadow", this);
  lab_left_shadow_ = MakeLabel("lab_left_shadow", this);
  lab_right_shadow_ = MakeLabel("lab_right_shadow", this);
  lab_top_left_ = MakeCorner("lab_top_left", Qt::SizeFDiagCursor, this);
  lab_top_right_ = MakeCorner("lab_top_right", Qt::SizeBDiagCursor, this);
  lab_bottom_left_ = MakeCorner("lab_bottom_left", Qt::SizeBDiagCursor, this);
  lab_bottom_right_ = MakeCorner("lab_bottom_right", Qt::SizeFDiagCursor, this);

  // The layouts nest from the inside out: the crop area, the shadow strips around it, then the
  // outer strips. Every strip that grows therefore takes its pixels from the crop area.
  crop_area_ = Tight(new QVBoxLayout());
  crop_area_->setObjectName("image_vlayout2");
  auto* top_row = Tight(new QHBoxLayout());
  top_row->setObjectName("image_hlayout_top");
  top_row->addWidget(lab_top_left_);
  top_row->addStretch(1);
  top_row->addWidget(lab_top_right_);
  auto* bottom_row = Tight(new QHBoxLayout());
  bottom_row->setObjectName("image_hlayout_bottom");
  bottom_row->addWidget(lab_bottom_left_);
  bottom_row->addStretch(1);
  bottom_row->addWidget(lab_bottom_right_);
  crop_area_->addLayout(top_row);
  // Keeps the two rows of handles at the top and bottom edges of the crop.
  crop_area_->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
  crop_area_->addLayout(bottom_row);

  auto* shadow_row = Tight(new QHBoxLayout());
  shadow_row->addWidget(lab_left_shadow_);
  shadow_row->addLayout(crop_area_, 1);
  shadow_row->addWidget(lab_right_shadow_);
  auto* shadow_column = Tight(new QVBoxLayout());
  shadow_column->addWidget(lab_top_shadow_);
  shadow_column->addLayout(shadow_row, 1);
  shadow_column->addWidget(lab_bottom_shadow_);
  auto* outer_row = Tight(new QHBoxLayout());
  outer_row->addWidget(lab_left_);
  outer_row->addLayout(shadow_column, 1);
  outer_row->addWidget(lab_right_);
  auto* crop_frame = Tight(new QVBoxLayout());
  crop_frame->addWidget(lab_top_);
  crop_frame->addLayout(outer_row, 1);
  crop_frame->addWidget(lab_bottom_);

  const QSize button_size(76, 27);
  btn_cancel_ = MakeButton("btn_cancel", this, button_size, QStringLiteral("取消"));
  btn_rotate_ = MakeButton("btn_rotate", this, button_size, QStringLiteral("旋转"));
  btn_upload_ = MakeButton("btn_upload_2", this, button_size, QStringLiteral("上传"));
  auto* bottom_bar = new QHBoxLayout();
  bottom_bar->setObjectName("layout_bottom_bar");
  bottom_bar->addStretch(1);
  bottom_bar->addWidget(btn_cancel_);
  bottom_bar->addWidget(btn_rotate_);
  bottom_bar->addWidget(btn_upload_);
  bottom_bar->addStretch(1);

  vlayout_box_ = new QVBoxLayout();
  vlayout_box_->setObjectName("vlayout_box");
  vlayout_box_->setSpacing(10);
  vlayout_box_->setContentsMargins(12, 12, 12, 22);
  vlayout_box_->addLayout(crop_frame, 1);
  vlayout_box_->addLayout(bottom_bar);
}

void ImageClipWindow::InitWindow() {
  setWindowTitle(QString::fromUtf8("截取图片"));
  // Until now the layouts belong to no widget and have no geometry.
  setLayout(vlayout_box_);
  // A strip is fixed in its thickness only; along its length the layout stretches it.
  for (QLabel* strip : {lab_top_, lab_bottom_, lab_top_shadow_, lab_bottom_shadow_}) {
    strip->setFixedHeight(0);
    strip->setMinimumWidth(50);
  }
  for (QLabel* strip : {lab_left_, lab_right_, lab_left_shadow_, lab_right_shadow_}) {
    strip->setFixedWidth(0);
    strip->setMinimumHeight(50);
  }
  QPixmap shade;
  // If the file does not load, the strips stay without a pixmap but still bound the crop.
  if (shade.load("res/images/image_clip/trans.png")) {
    for (QLabel* strip :
         {lab_top_shadow_, lab_bottom_shadow_, lab_left_shadow_, lab_right_shadow_}) {
      strip->setPixmap(shade);
      strip->setScaledContents(true);
    }
  }
  connect(btn_cancel_, &QPushButton::clicked, this, &ImageClipWindow::OnCloseWindow);
  connect(btn_rotate_, &QPushButton::clicked, this, &ImageClipWindow::OnRotateImage);
  connect(btn_upload_, &QPushButton::clicked, this, &ImageClipWindow::OnUploadImage);
}

bool ImageClipWindow::LoadImage(const std::u16string& path, const std::u16string& folder,
                                const ImageClipCallback& callback, std::function<void(bool)> read) {
  // The reading job gets only a copy of the path and touches no member. It makes a QImage because,
  // unlike a QPixmap, that may be used outside the GUI thread.
  return reads_.Post([file = QString::fromStdU16String(path)] { return QImage(file); },
                     [this, folder, callback, read = std::move(read)](const QImage& image) {
                       // A picture that cannot be read leaves the previous picture, folder and
                       // callback in place.
                       if (!image.isNull()) {
                         source_image_ = image;
                         folder_ = folder;
                         callback_ = callback;
                         ShowPicture();
                       }
                       if (read) {
                         read(!image.isNull());
                       }
                     });
}

void ImageClipWindow::ShowPicture() {
  // Comes first because it fills display_image_, which ResizeWindow and the placement below read.
  const QSize fit = FitToWorkArea();
  const int w = fit.width() <= kMinWidth ? kMinWidth : fit.width();
  const int h = fit.height() <= kMinHeight ? kMinHeight : fit.height();
  ResizeWindow(w, h);
  const QSize shown = display_image_.size();
  // With both rooms added, the picture sits (97 - 47) / 2 = 25 from the top and 50 / 2 = 25 from
  // the left.
  lab_image_->setGeometry((w - shown.width()) / 2, (h - shown.height() - 47) / 2, shown.width(),
                          shown.height());
  lab_image_->setPixmap(QPixmap::fromImage(display_image_));
  lab_image_->setScaledContents(true);
  lab_image_->show();
}

// Scales the source into display_image_ and returns the window size wanted for it. A picture of
// 1000 x 800 at scale 1 gives 1050 x 897 on a work area that has the room.
QSize ImageClipWindow::FitToWorkArea() {
  const QSize image = source_image_.size();
  const QSize work = GetWorkArea().size();
  const float scale =
      FitImageScale(image, QSize(work.width() - kSideRoom, work.height() - kBottomRoom));
  int w = static_cast<int>(static_cast<float>(image.width()) * scale);
  int h = static_cast<int>(static_cast<float>(image.height()) * scale);
  display_image_ = source_image_.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // The room is added only while the window still fits the work area.
  if (work.width() >= w + kSideRoom) {
    w += kSideRoom;
  }
  if (work.height() >= h + kBottomRoom) {
    h += kBottomRoom;
  }
  return QSize(w, h);
}

void ImageClipWindow::ResizeWindow(int w, int h) {
  setFixedSize(w, h);
  const QSize shown = display_image_.size();
  // Takes up what the minimum window size adds: a picture shown 200 wide in a window of 700 gives
  // (700 - 200 - 50) / 2 = 225 on each side. It is held at zero because the room may not have been
  // added.
  const int outer_height = std::max(0, (h - shown.height() - kBottomRoom) / 2);
  const int outer_width = std::max(0, (w - shown.width() - kSideRoom) / 2);
  SetStripSize(lab_top_, outer_height);
  SetStripSize(lab_bottom_, outer_height);
  SetStripSize(lab_left_, outer_width);
  SetStripSize(lab_right_, outer_width);
  // A new or turned picture starts with the whole of it selected.
  for (QLabel* strip : {lab_top_shadow_, lab_bottom_shadow_, lab_left_shadow_, lab_right_shadow_}) {
    SetStripSize(strip, 0);
  }
  const QRect available = GetWorkArea();
  move((available.width() - w) / 2, (available.height() - h) / 2);
  // Lays out at once, so that CropRect answers for the new strips and not the old ones.
  vlayout_box_->activate();
}

void ImageClipWindow::SetStripSize(QLabel* strip, int size) {
  if (IsHorizontalStrip(strip)) {
    strip->setFixedHeight(size);
  } else {
    strip->setFixedWidth(size);
  }
}

// Reads the maximum because a fixed size sets it immediately, while the actual size waits for the
// layout.
int ImageClipWindow::StripSize(const QLabel* strip) {
  return IsHorizontalStrip(strip) ? strip->maximumHeight() : strip->maximumWidth();
}

QRect ImageClipWindow::CropRect() const { return crop_area_->geometry(); }

QLabel* ImageClipWindow::Strip(const char* name) const { return findChild<QLabel*>(name); }

void ImageClipWindow::OnCloseWindow() { close(); }

void ImageClipWindow::OnRotateImage() {
  QTransform turn;
  turn.rotate(90);
  // Turns the full-size source and scales again from it, so repeated turns do not blur an already
  // reduced copy.
  source_image_ = source_image_.transformed(turn, Qt::SmoothTransformation);
  ShowPicture();
}

void ImageClipWindow::OnUploadImage() {
  // Moves the crop from window to label coordinates and drops what lies outside the picture. The
  // untouched crop is larger than the picture: it starts at the layout margin of 12 while the
  // picture starts at 25, which leaves 13 too many on the left.
  const QRect crop = CropRect().translated(-lab_image_->pos()).intersected(lab_image_->rect());
  // The name is appended as it is, so the folder has to end with a separator.
  const std::u16string path =
      folder_ + FormatWString(u"image_tea_%lld.png", static_cast<long long>(GetCurrentTimeMs()));
  // Grabs the label as displayed, so the cut has the size seen on screen, not that of the source.
  // The handles and strips are siblings of the label and do not appear in it.
  const QImage cut = crop.isEmpty() ? QImage() : lab_image_->grab(crop).toImage();
  // One cut at a time: a second click while the file is written would hand over two.
  btn_upload_->setEnabled(false);
  SavePictureAside(*this, cut, QString::fromStdU16String(path), [this, path](bool saved) {
    if (!saved) {
      // After a failure the window stays open with the crop unchanged, and the user can try again.
      btn_upload_->setEnabled(true);
      ShowTimedMsgBox(GetLiteralTextW("image_clip_save_failed"), u"提示", 3);
      return;
    }
    if (callback_) {
      callback_(path);
    }
    close();
  });
}

void ImageClipWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  corner_ = Corner::kNone;
  const std::pair<QLabel*, Corner> handles[] = {{lab_top_left_, Corner::kTopLeft},
                                                {lab_top_right_, Corner::kTopRight},
                                                {lab_bottom_right_, Corner::kBottomRight},
                                                {lab_bottom_left_, Corner::kBottomLeft}};
  for (const auto& [handle, corner] : handles) {
    // The handles are direct children of the window, so their geometry and the event position use
    // the same coordinates.
    if (handle->geometry().contains(event->pos())) {
      corner_ = corner;
      break;
    }
  }
  last_pos_ = event->pos();
  // A press on a handle is kept from the window drag, so that one gesture does not both resize the
  // crop and move the window.
  if (corner_ == Corner::kNone) {
    Drag().Press(event);
  }
}

void ImageClipWindow::mouseMoveEvent(QMouseEvent* event) {
  if (corner_ != Corner::kNone) {
    if (event->pos() != last_pos_) {
      // Passes on the step since the last event, not the way from the press, because ResizeCrop
      // adds it to the current strips.
      ResizeCrop(event->pos() - last_pos_);
      last_pos_ = event->pos();
    }
    return;
  }
  Drag().Move(event);
}

void ImageClipWindow::mouseReleaseEvent(QMouseEvent* /*event*/) {
  Drag().Release();
  corner_ = Corner::kNone;
}

// Each corner moves the two shadow strips that meet there. The signs are turned so that a positive
// step widens a strip and shrinks the crop: dragging the bottom right corner by (-10, -5) adds 10
// to the right strip and 5 to the bottom one.
void ImageClipWindow::ResizeCrop(const QPoint& delta) {
  QLabel* horizontal = nullptr;
  QLabel* vertical = nullptr;
  int dy = delta.y();
  int dx = delta.x();
  switch (corner_) {
    case Corner::kTopLeft:
      horizontal = lab_top_shadow_;
      vertical = lab_left_shadow_;
      break;
    case Corner::kTopRight:
      horizontal = lab_top_shadow_;
      vertical = lab_right_shadow_;
      dx = -dx;
      break;
    case Corner::kBottomRight:
      horizontal = lab_bottom_shadow_;
      vertical = lab_right_shadow_;
      dx = -dx;
      dy = -dy;
      break;
    case Corner::kBottomLeft:
      horizontal = lab_bottom_shadow_;
      vertical = lab_left_shadow_;
      dy = -dy;
      break;
    case Corner::kNone:
      return;
  }
  // A shadow strip stops at zero, so the crop cannot grow beyond the outer ring.
  int new_height = std::max(0, StripSize(horizontal) + dy);
  int new_width = std::max(0, StripSize(vertical) + dx);
  // The crop keeps about kMinCropSide a side: a step past it is taken back.
  const QSize crop = CropRect().size();
  // The crop is measured before this step, so it may go below the limit once; a crop 4 too low
  // makes the strip give back 4 on the next move.
  if (crop.height() <= kMinCropSide) {
    new_height += crop.height() - kMinCropSide;
  }
  if (crop.width() <= kMinCropSide) {
    new_width += crop.width() - kMinCropSide;
  }
  SetStripSize(horizontal, new_height);
  SetStripSize(vertical, new_width);
  // Needed before the next mouse move, which reads both the crop and the handle positions from the
  // layout.
  vlayout_box_->activate();
}

void ShowImageClipWindow(const std::u16string& path, const std::u16string& folder,
                         const ImageClipCallback& callback) {
  // One clip window at a time: while one is registered, a further request only brings it forward,
  // and its own path, folder and callback are dropped.
  QWidget* open = WindowRegistry::GetInstance().GetWindow(ImageClipWindow::kWindowKey,
                                                          ImageClipWindow::kWindowKey);
  if (open != nullptr) {
    // One still reading its picture shows itself once read.
    if (open->isVisible()) {
      open->raise();
      open->activateWindow();
    }
    return;
  }
  auto* window = new ImageClipWindow();
  window->Create();
  // The window stays hidden until its picture is read, so the user does not see it empty; an
  // unreadable picture closes it with a message.
  const auto read = [window](bool picture) {
    if (picture) {
      window->show();
      return;
    }
    ShowTimedMsgBox(QObject::tr("COMMON_NOT_SUPPORTED").toStdU16String(), u"提示", 3);
    window->close();
  };
  // If the read could not be started, the failure is reported here. LoadImage got its own copy of
  // read, so this one is still usable.
  if (!window->LoadImage(path, folder, callback, read)) {
    read(false);
  }
}
