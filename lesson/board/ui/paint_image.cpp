/*
 * Composes a page's picture and caption into canvas_, which paintEvent copies to the screen.
 * Showing the page through SetActive reads local_path_ if it is set, or else starts a download
 * whose result becomes local_path_. Both routes meet in OnPictureRead, ShowRead and Compose, and
 * Compose does nothing while active_ is false. Hiding drops canvas_ and picture_ but keeps the
 * path, caption and rotation for the next showing. Disk results arrive later, so they are checked
 * against the present local_path_ and active_ before use.
 */
#include "lesson/board/ui/paint_image.h"

#include <QPainter>
#include <QTransform>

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

}  // namespace

PaintImage::PaintImage(const BoardParams& params, QWidget* parent)
    : QWidget(parent), page_size_(params.width, params.height) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
}

// A refused address also clears the earlier one, so CanDownload turns false. Nothing is fetched
// here; the address is used by the next StartDownload.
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
  Compose();
}

// The download makes a missing folder, on its own thread.
void PaintImage::SetDownloadFolder(const std::u16string& folder) {
  if (!folder.empty()) {
    download_folder_ = folder;
  }
}

void PaintImage::SetRotation(int degrees) {
  // The remainder of a negative number is negative in C++, so a full turn is added and the sum
  // reduced again: -90 stays -90, then becomes 270, while 450 ends at 90.
  const int turned = ((degrees % 360) + 360) % 360;
  if (turned == rotation_) {
    return;
  }
  rotation_ = turned;
  Compose();
}

void PaintImage::ResizeImage(int width, int height) {
  page_size_ = QSize(width, height);
  Compose();
}

QImage PaintImage::ReadCanvas() {
  background_changed_ = false;
  return canvas_;
}

void PaintImage::SetActive(bool active) {
  // Taken before active_ changes: it is true when the page was already showing a picture, and then
  // a repeated call composes without reading the disk again.
  const bool shown = active_ && !picture_.isNull();
  active_ = active;
  setVisible(active);
  if (!active) {
    loaded_ = false;
    canvas_ = QImage();
    picture_ = QImage();
  } else if (shown) {
    Compose();
  } else if (!local_path_.empty()) {
    ReadPicture(false);
  } else if (CanDownload()) {
    StartDownload();
  } else {
    Compose();
  }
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
  PostDiskWork(
      *this, [folder] { return PagePictureFile::NextName(folder); },
      [this, folder, url = image_url_](const std::string& name) {
        PagePictureDone done = WeakOnGui<PagePictureDone>(
            *this, [this](const std::string& path) { OnDownloaded(path); });
        GetPagePictureFetch()(url, folder, name, done);
      });
}

void PaintImage::OnDownloaded(const std::string& path) {
  downloading_ = false;
  if (!path.empty()) {
    local_path_ = UTF8ToUTF16(path);
    picture_ = QImage();
    ReadPicture(true);
    return;
  }
  Compose();  // a failed download shows the caption on white
  if (downloaded_) {
    downloaded_(false, std::u16string());
  }
}

void PaintImage::SlotSetBackImage(std::u16string path) {
  local_path_ = std::move(path);
  picture_ = QImage();
  if (active_) {
    ReadPicture(false);
  }
}

// A downloaded file is read whether or not the page is shown, to report it; a file
// that went missing is fetched again unless it was just downloaded.
void PaintImage::ReadPicture(bool downloaded) {
  PostDiskWork(
      *this,
      [path = local_path_, folder = download_folder_] { return PagePictureFile::Read(path, folder); },
      [this, downloaded](const PagePictureRead& read) { OnPictureRead(read, downloaded); });
}

void PaintImage::OnPictureRead(const PagePictureRead& read, bool downloaded) {
  // A picture set since then has its own read on the way.
  if (read.requested == local_path_) {
    ShowRead(read, downloaded);
  }
  // The download is reported even if the page has since been given another path, and it is
  // reported under the path requested.
  if (downloaded && downloaded_) {
    downloaded_(read.exists, read.requested);
  }
}

void PaintImage::ShowRead(const PagePictureRead& read, bool downloaded) {
  // read.path may differ from the path asked for; it is taken over even while the page is hidden,
  // so the next showing reads that file.
  if (!read.picture.isNull()) {
    local_path_ = read.path;
  }
  if (!active_) {
    return;
  }
  // The check on downloaded stops a file that vanishes right after its download from being fetched
  // again and again.
  if (!read.exists && !downloaded && CanDownload()) {
    StartDownload();
    return;
  }
  picture_ = read.picture;
  Compose();
}

// A picture that does not load leaves the caption on white.
void PaintImage::Compose() {
  if (!active_) {
    return;
  }
  canvas_ = QImage(page_size_, QImage::Format_ARGB32);
  canvas_.fill(0xffffffff);
  QPainter painter;
  if (canvas_.isNull() || !painter.begin(&canvas_)) {
    return;
  }
  if (!picture_.isNull()) {
    QImage turned = rotation_ == 0 ? picture_
                                   : picture_.transformed(QTransform().rotate(rotation_),
                                                          Qt::FastTransformation);
    // The reserve comes off the height before scaling. With a 1280 x 960 page, a reserve of 76 and
    // a 1600 x 900 picture, room is 1280 x 884 and the picture becomes 1280 x 720. Centred, it
    // starts at y = 82 and leaves the bottom 76 rows free; uncentred, it starts at y = 76.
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
