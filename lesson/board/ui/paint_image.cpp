#include "lesson/board/ui/paint_image.h"

#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include "foundation/file_util.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "lesson/board/page_picture_fetch.h"
#include "lesson/board/page_picture_file.h"
#include "lesson/board/web_address.h"

namespace {

constexpr int kVideoControlsReserve = 76;
const QColor kCaptionColour(80, 80, 80, 255);
constexpr int kCaptionPointSize = 12;

bool FileExists(const std::u16string& path) { return !path.empty() && FilePathExists(path, false); }

}  // namespace

PaintImage::PaintImage(const BoardParams& params, QWidget* parent)
    : QWidget(parent), page_size_(params.width, params.height) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  connect(this, &PaintImage::SignalDownloadFileEnd, this, &PaintImage::SlotSetBackImage);
}

void PaintImage::SetImageUrl(const std::string& url) {
  if (!url.empty() && !IsWebAddress(url)) {
    LOG_LINE(LV_ERR, u"page picture address refused: {0}").AppendString(url);
    image_url_.clear();
    return;
  }
  image_url_ = url;
}

void PaintImage::SetThumbnailUrl(const std::string& url) {
  SetImageUrl(url);
  centred_ = true;
  vertical_reserve_ = kVideoControlsReserve;
}

void PaintImage::SetCaption(const std::u16string& text) {
  caption_ = text;
  ShowImageFile(local_path_);
}

// The download makes a missing folder, on its own thread.
void PaintImage::SetDownloadFolder(const std::u16string& folder) {
  if (!folder.empty()) {
    download_folder_ = folder;
  }
}

void PaintImage::SetRotation(int degrees) {
  const int turned = ((degrees % 360) + 360) % 360;
  if (turned == rotation_) {
    return;
  }
  rotation_ = turned;
  ShowImageFile(local_path_);
}

void PaintImage::ResizeImage(int width, int height) {
  page_size_ = QSize(width, height);
  ShowImageFile(local_path_);
}

QImage PaintImage::ReadCanvas() {
  background_changed_ = false;
  return canvas_;
}

void PaintImage::SetActive(bool active) {
  active_ = active;
  setVisible(active);
  if (!FileExists(local_path_) && CanDownload()) {
    if (active) {
      StartDownload();
      return;
    }
  } else if (active) {
    ShowImageFile(local_path_);
    return;
  }
  loaded_ = false;
  canvas_ = QImage();
}

bool PaintImage::CanDownload() const { return !image_url_.empty() && !download_folder_.empty(); }

void PaintImage::StartDownload() {
  // One download per page at a time: showing the page again while it runs adds none.
  if (downloading_) {
    return;
  }
  downloading_ = true;
  std::string folder = UTF16ToUTF8(download_folder_);
  if (folder.back() != '/') {
    folder += '/';
  }
  const std::string name = PagePictureFile::NextName(folder);
  PagePictureDone done =
      WeakOnGui<PagePictureDone>(*this, [this](const std::string& path) { OnDownloaded(path); });
  GetPagePictureFetch()(image_url_, folder, name, done);
}

void PaintImage::OnDownloaded(const std::string& path) {
  downloading_ = false;
  const std::u16string local = UTF8ToUTF16(path);
  const bool exists = FileExists(local);
  if (exists) {
    emit SignalDownloadFileEnd(local);
  }
  if (!exists && active_) {
    ShowImageFile(local_path_);  // a failed download shows the caption on white
  }
  if (downloaded_) {
    downloaded_(exists, local);
  }
}

void PaintImage::SlotSetBackImage(std::u16string path) {
  local_path_ = path;
  ShowImageFile(path);
}

void PaintImage::ShowImageFile(const std::u16string& path) {
  if (active_) {
    canvas_ = QImage(page_size_, QImage::Format_ARGB32);
    canvas_.fill(0xffffffff);
  }
  if (FileExists(path)) {
    QString file = QString::fromStdU16String(path);
    const QImage picture =
        PagePictureFile::LoadAndShrink(&file, QString::fromStdU16String(download_folder_));
    // A picture that does not load leaves the caption on white.
    if (!picture.isNull()) {
      local_path_ = file.toStdU16String();
    }
    if (active_) {
      ComposeCanvas(picture);
    }
  } else if (active_) {
    ComposeCanvas(QImage());
  }
}

void PaintImage::ComposeCanvas(const QImage& picture) {
  QPainter painter;
  if (canvas_.isNull() || !painter.begin(&canvas_)) {
    return;
  }
  if (!picture.isNull()) {
    QImage turned = rotation_ == 0 ? picture
                                   : picture.transformed(QTransform().rotate(rotation_),
                                                         Qt::FastTransformation);
    const QSize room(canvas_.width(), canvas_.height() - vertical_reserve_);
    const QImage fitted = turned.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPoint at(0, vertical_reserve_);
    if (centred_) {
      at = QPoint((room.width() - fitted.width()) / 2, (room.height() - fitted.height()) / 2);
    }
    painter.drawImage(at, fitted);
  }
  if (!caption_.empty()) {
    painter.setPen(kCaptionColour);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(kCaptionPointSize);
    painter.setFont(font);
    painter.drawText(canvas_.rect(), Qt::AlignCenter, QString::fromStdU16String(caption_));
  }
  painter.end();
  loaded_ = true;
  background_changed_ = true;
  update();
}

void PaintImage::paintEvent(QPaintEvent* /*event*/) {
  if (canvas_.isNull() || !loaded_ || !paint_enabled_) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawImage(0, 0, canvas_);
}
