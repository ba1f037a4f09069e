#include "ui_kit/custom_head_form_ex.h"

#include <sys/stat.h>

#include <QCache>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <utility>

#include "foundation/file_util.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "ui_kit/head_image_fetcher.h"

namespace {

QString ToQString(const std::u16string& text) { return QString::fromStdU16String(text); }

bool FileExists(const std::u16string& path) { return FilePathExists(path, false); }

// Pictures decoded once and kept while their file stays the same: a list of
// portraits shows the same mask and default head in every row. GUI thread only.
QImage HeadCachedPicture(const std::u16string& path) {
  static QCache<QString, QImage> pictures(8 * 1024 * 1024);
  // One stat of the file names its version; a local time of the change is never needed.
  const QString name = ToQString(path);
  struct stat status {};
  if (::stat(QFile::encodeName(name).constData(), &status) != 0 || S_ISDIR(status.st_mode)) {
    return QImage();
  }
  const QString key = name + '|' + QString::number(status.st_size) + '|' +
                      QString::number(status.st_mtim.tv_sec) + '.' +
                      QString::number(status.st_mtim.tv_nsec);
  if (const QImage* known = pictures.object(key)) {
    return *known;
  }
  QImage picture(name);
  pictures.insert(key, new QImage(picture), qMax(1, int(picture.sizeInBytes())));
  return picture;
}

// A broken or unreadable picture must not leave an empty portrait.
QImage LoadHeadPicture(const std::u16string& path) {
  QImage head = HeadCachedPicture(path);
  if (head.isNull() || head.width() <= 0 || head.height() <= 0) {
    head = HeadCachedPicture(CustomHeadFormEx::kDefaultHead);
  }
  return head;
}

// A downloaded head, decoded and scaled to the portrait's side on the thread the
// download ended on; null when the file is no picture.
QImage DecodeHeadPicture(const std::string& path, int side) {
  QImage picture;
  if (path.empty() || !picture.load(QString::fromStdString(path)) || picture.width() <= 0 ||
      picture.height() <= 0) {
    return QImage();
  }
  return picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

// The click target over the portrait: it takes clicks and draws nothing, so a
// list of portraits paints no button face under each.
class HeadClickButton : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  void paintEvent(QPaintEvent* /*event*/) override {}
};

}  // namespace

void GrayOutImage(QImage& image) {
  if (image.format() != QImage::Format_ARGB32_Premultiplied) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = line[x];
      const int gray = (qRed(pixel) * 11 + qGreen(pixel) * 16 + qBlue(pixel) * 5) / 32;
      line[x] = qRgba(gray, gray, gray, qAlpha(pixel));
    }
  }
}

CustomHeadFormEx::CustomHeadFormEx(int width, int height, QWidget* parent)
    : QWidget(parent),
      width_(width),
      height_(height),
      head_path_(kDefaultHead),
      shadow_label_(new QLabel(this)),
      head_label_(new QLabel(this)),
      click_button_(new HeadClickButton(this)),
      liveness_(std::make_shared<Liveness>()) {
  qRegisterMetaType<std::string>("std::string");
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setFixedSize(width_, height_);
  for (QWidget* child : {static_cast<QWidget*>(shadow_label_), static_cast<QWidget*>(head_label_),
                         static_cast<QWidget*>(click_button_)}) {
    child->setGeometry(0, 0, width_, height_);
  }
  click_button_->setObjectName("btn_head_click");
  connect(click_button_, &QPushButton::clicked, this, &CustomHeadFormEx::SignalHeadIsClicked);
  connect(this, &CustomHeadFormEx::SignalSetHeadImage, this,
          &CustomHeadFormEx::SlotFetchedHeadImage, Qt::AutoConnection);
}

CustomHeadFormEx::~CustomHeadFormEx() {
  std::lock_guard<std::mutex> lock(liveness_->mutex);
  liveness_->alive = false;
}

bool CustomHeadFormEx::SetHeadImage(const std::u16string& path) {
  if (FileExists(path)) {
    head_path_ = path;
  } else if (path.empty()) {
    head_path_ = kDefaultHead;
  } else {
    return false;
  }
  fetched_path_.clear();
  ForgetPicture();
  update();
  return true;
}

void CustomHeadFormEx::SetMaskImage(const std::u16string& path) {
  mask_path_ = path;
  ForgetPicture();
}

void CustomHeadFormEx::SetBorderImage(const std::u16string& path) {
  overlay_path_ = path;
  ForgetPicture();
}

void CustomHeadFormEx::SetShadowImage(const std::u16string& path, int left, int top, int right,
                                      int bottom) {
  head_x_ = left;
  head_y_ = top;
  const QSize size(width_ + left + right, height_ + top + bottom);
  setFixedSize(size);
  shadow_label_->setFixedSize(size);
  shadow_path_ = path;
  // The shadow picture is chosen at run time, so it is drawn stretched rather than by a rule.
  // Every row of a list sets the same one: it is decoded once.
  shadow_label_->setPixmap(QPixmap::fromImage(HeadCachedPicture(path)));
  shadow_label_->setScaledContents(true);
  ForgetPicture();
}

void CustomHeadFormEx::SetBorderPen(int width, const QColor& color) {
  ring_width_ = width;
  ring_color_ = color;
  ForgetPicture();
}

void CustomHeadFormEx::ForgetPicture() {
  rebuild_ = true;
  composed_[0] = QPixmap();
  composed_[1] = QPixmap();
}

void CustomHeadFormEx::SetGray(bool gray) {
  // A refilled row sets it every time; the picture is rebuilt only for a change.
  if (gray_ != gray) {
    gray_ = gray;
    rebuild_ = true;
    update();
  }
}

void CustomHeadFormEx::LoadHeadImage(const std::u16string& folder, const std::string& url) {
  StartDownload(folder, url, false, nullptr);
}

void CustomHeadFormEx::LoadHeadImageWithCallback(const std::u16string& folder,
                                                 const std::string& url,
                                                 std::function<void(const std::string&)> callback) {
  StartDownload(folder, url, true, std::move(callback));
}

void CustomHeadFormEx::StartDownload(const std::u16string& folder, const std::string& url,
                                     bool require_image,
                                     std::function<void(const std::string&)> callback) {
  std::u16string cache = folder;
  if (cache.empty()) {
    cache = UTF8ToUTF16(GetLocalAppDataDir() + "tamvik_files/");
  }
  cache_folder_ = cache;
  head_path_.clear();
  const quint64 number = ++fetch_count_;
  if (url != head_url_) {
    // Another person's head: the default shows until the new one arrives.
    head_url_ = url;
    ForgetPicture();
    update();
  }
  if (url.empty()) {
    return;
  }
  std::shared_ptr<Liveness> liveness = liveness_;
  const int side = qMin(width_, height_);
  auto handler = [this, liveness, number, side,
                  callback = std::move(callback)](const std::string& path) {
    // Decoded here, off the GUI thread, which then only composes.
    const QImage picture = DecodeHeadPicture(path, side);
    {
      std::lock_guard<std::mutex> lock(liveness->mutex);
      if (!liveness->alive) {
        return;
      }
      emit SignalSetHeadImage(path, number, picture);
    }
    if (callback) {
      callback(path);
    }
  };
  HeadImageFetch fetch;
  fetch.url = url + "?imageView2/2/w/300";
  fetch.folder = UTF16ToUTF8(cache);
  fetch.require_complete_image = require_image;
  FetchHeadImage(fetch, ToWeakCallback(std::move(handler)));
}

void CustomHeadFormEx::SlotFetchedHeadImage(std::string path, quint64 fetch, QImage picture) {
  // A failed download brings no path; the fetcher has checked that a path it gives exists.
  if (fetch != fetch_count_ || path.empty()) {
    return;
  }
  head_path_ = UTF8ToUTF16(path);
  fetched_path_ = head_path_;
  fetched_picture_ = std::move(picture);
  ForgetPicture();
  update();
}

void CustomHeadFormEx::SlotSetHeadImage(std::string path) {
  std::u16string wide = UTF8ToUTF16(path);
  if (!FileExists(wide)) {
    return;
  }
  head_path_ = std::move(wide);
  fetched_path_.clear();
  ForgetPicture();
  // Without a repaint a downloaded head would wait for an unrelated one.
  update();
}

QPixmap CustomHeadFormEx::GetComposedPixmap() const {
  return head_label_->pixmap(Qt::ReturnByValue);
}

void CustomHeadFormEx::paintEvent(QPaintEvent* event) {
  if (rebuild_) {
    rebuild_ = false;
    RebuildPicture();
  }
  QWidget::paintEvent(event);
}

bool CustomHeadFormEx::ShowsFetchedHead() const {
  return !fetched_path_.empty() && head_path_ == fetched_path_;
}

void CustomHeadFormEx::RebuildPicture() {
  if (!ShowsFetchedHead() && !FileExists(head_path_)) {
    head_path_ = kDefaultHead;
  }
  // A row refilled for someone of the other presence shows the same head in
  // colour or grey: both are kept while the head stays.
  if (head_path_ != composed_head_) {
    composed_[0] = QPixmap();
    composed_[1] = QPixmap();
    composed_head_ = head_path_;
  }
  QPixmap& composed = composed_[gray_ ? 1 : 0];
  if (composed.isNull()) {
    composed = ComposePicture();
  }
  head_label_->setPixmap(composed);
  head_label_->move(head_x_, head_y_);
}

QPixmap CustomHeadFormEx::ComposePicture() const {
  const bool fetched = ShowsFetchedHead();
  QImage head = fetched && !fetched_picture_.isNull()
                    ? fetched_picture_
                    : LoadHeadPicture(fetched ? kDefaultHead : head_path_);
  QImage mask = mask_path_.empty() ? QImage() : HeadCachedPicture(mask_path_);
  QImage overlay = FileExists(overlay_path_) ? HeadCachedPicture(overlay_path_) : QImage();
  // Rows of a list that show the same picture compose it once. The pictures are
  // named by their decoded images, which change when their files do; a fetched head
  // is one student's and is not kept.
  static QCache<QString, QImage> composed(2 * 1024 * 1024);
  const QString key = QStringLiteral("%1|%2|%3|%4x%5|%6|%7|%8")
                          .arg(head.cacheKey())
                          .arg(mask.cacheKey())
                          .arg(overlay.cacheKey())
                          .arg(width_)
                          .arg(height_)
                          .arg(ring_width_)
                          .arg(ring_color_.rgba())
                          .arg(gray_ ? 1 : 0);
  if (const QImage* known = fetched ? nullptr : composed.object(key)) {
    return QPixmap::fromImage(*known);
  }
  QImage canvas(width_, height_, QImage::Format_ARGB32_Premultiplied);
  const int side = qMin(width_, height_);
  if (!head.isNull()) {
    head = head.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  }
  if (!mask.isNull()) {
    mask = mask.scaled(width_, height_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  if (!overlay.isNull()) {
    overlay = overlay.scaled(width_, height_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }

  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(canvas.rect(), Qt::transparent);
  if (!mask.isNull()) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, mask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  }
  if (!head.isNull()) {
    painter.drawImage(0, 0, head);
  }
  if (!overlay.isNull()) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, overlay);
  }
  if (ring_width_ != 0) {
    painter.setPen(
        QPen(QBrush(ring_color_), ring_width_ * 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(QRect(0, 0, width_, height_));
  }
  painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
  painter.end();

  if (gray_) {
    GrayOutImage(canvas);
  }
  if (!fetched) {
    composed.insert(key, new QImage(canvas), qMax(1, int(canvas.sizeInBytes())));
  }
  return QPixmap::fromImage(canvas);
}
