/*
 * Implements the common part of a courseware tile: a picture with a state label over it, a name, a
 * progress bar and hover reporting. Progress enters through the function StartProgress returns,
 * passes through a signal to the bar, and goes from the bar's value change to the observer.
 * Thumbnails are requested through the file item ports and come back to SlotSetPicture. The
 * download, upload and info methods are plain defaults that do nothing or answer with empty data.
 */
#include "courseware/ui/base_file_item.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "courseware/ui/file_item_ports.h"
#include "courseware/ui/base_file_item_ui.h"
#include "foundation/queued_on_gui.h"
#include "foundation/records/download_thamnails_info.h"
#include "foundation/string_util.h"
#include "foundation/widgets/text_measure.h"
#include "ui_kit/picture_file_label.h"

namespace {

constexpr int kBaseTileNameWidth = 160;
constexpr int kBaseTileNamePixelSize = 13;
constexpr int kBaseTileWrapWidth = 75;
constexpr int kBaseTileStateLabelHeight = 17;
constexpr int kBaseTileOneLineHeight = 17;
constexpr int kBaseTileTwoLineHeight = 38;
constexpr int kBaseTileShortNameLength = 6;

// The code is an index into the table, so the names must stay in the order of the state codes,
// with kBought last. Codes outside that range give nullptr.
const char* BaseTileStateLabelName(int code) {
  static const char* const kNames[] = {
      "lb_courseware_uploading",      "lb_courseware_upload_faild", "lb_courseware_downloading",
      "lb_courseware_download_faild", "lb_courseware_transforming", "lb_courseware_transform_faild",
      "lb_courseware_buy_corner",
  };
  return code >= 0 && code <= BaseFileItem::kBought ? kNames[code] : nullptr;
}

// Tiles are made on the GUI thread only.
uint64_t NextTileSerial() {
  // Serials start at 1, so 0 is not given to a tile.
  static uint64_t last = 0;
  return ++last;
}

}  // namespace

BaseFileItem::BaseFileItem(int kind, int width, int height, QWidget* parent)
    : CoursewareFileTile(parent),
      ui_(new UiBaseFileItem),
      look_(this, QStringLiteral("wid_27")),
      kind_(kind),
      serial_(NextTileSerial()) {
  ui_->SetupUi(this);
  // A width or height of 0 or less leaves that dimension to the layout; the short constructor
  // relies on this.
  if (width > 0) {
    setFixedWidth(width);
  }
  if (height > 0) {
    setFixedHeight(height);
  }
  // Closing the tile deletes it, so a pointer to it must not be used after close().
  setAttribute(Qt::WA_DeleteOnClose);
  InitWidgets();
}

BaseFileItem::BaseFileItem(QWidget* parent) : BaseFileItem(-1, 0, 0, parent) {}

BaseFileItem::~BaseFileItem() {
  delete ui_;
  // Whoever tracks the hovered tile is told to let go of it, since no leave event may follow.
  // Thumbnail requests are withdrawn for the same reason: their receiver is going away.
  if (item_callback_) {
    item_callback_(nullptr);
  }
  for (const auto& withdraw : thumbnail_requests_) {
    withdraw();
  }
}

void BaseFileItem::InitWidgets() {
  ui_->lb_text->setFixedWidth(80);
  ui_->lb_text->setWordWrap(true);
  ui_->lb_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  ui_->lb_text->clear();
  ui_->lb_text->setObjectName(QStringLiteral("lb_text_306"));
  ui_->lb_text->setMaximumHeight(40);
  // Names are shown literally; with automatic detection, Qt could render a name containing tags as
  // rich text.
  ui_->lb_text->setTextFormat(Qt::PlainText);

  ui_->lb_pic->setFixedSize(60, 60);
  ui_->lb_pic->setObjectName(QStringLiteral("lb_courseware_file_bk"));
  // Restyle has to follow the new object name, because Qt does not reapply style sheet rules by
  // itself when a name changes.
  TileLook::Restyle(ui_->lb_pic);

  ui_->progressBar->setFixedSize(60, 4);
  ui_->progressBar->setTextVisible(false);
  ui_->progressBar->setObjectName(QStringLiteral("pro_courseware_file_item"));
  TileLook::Restyle(ui_->progressBar);
  ui_->progressBar->hide();

  ui_->btn_cancel_progress->setFixedSize(10, 10);
  ui_->btn_cancel_progress->setObjectName(
      QStringLiteral("btn_courseware_cancel_file_item_progress"));
  TileLook::Restyle(ui_->btn_cancel_progress);
  ui_->btn_cancel_progress->hide();

  connect(this, &BaseFileItem::SignalSetProgressVal, this, &BaseFileItem::SlotSetProgressVal);
  connect(ui_->progressBar, &QProgressBar::valueChanged, this,
          &BaseFileItem::SlotProgressBarValueChanged);

  // The layout sits on the picture label itself, so the state label covers its top edge and the
  // stretch takes up the rest.
  auto* over_picture = new QVBoxLayout(ui_->lb_pic);
  over_picture->setContentsMargins(0, 0, 0, 0);
  state_label_ = new QLabel(ui_->lb_pic);
  state_label_->setFixedHeight(kBaseTileStateLabelHeight);
  over_picture->addWidget(state_label_);
  over_picture->addStretch(1);
  state_label_->hide();
}

// The name is first cut to 160 pixels in total, then broken into lines of at most 75, which fit
// the 80 pixel label. WrapTextToWidth changes text in place, so the label is set again afterwards.
void BaseFileItem::SetName(const std::u16string& name) {
  QString text = ElideTextToWidth(name, 0, kBaseTileNamePixelSize, kBaseTileNameWidth, false);
  ui_->lb_text->setText(text);
  WrapTextToWidth(text, 0, kBaseTileNamePixelSize, kBaseTileWrapWidth);
  ui_->lb_text->setText(text);
}

// The name gives up its second line (38 to 17 pixels) to make room for the bar. Hiding also resets
// the bar to 0, and if it stood elsewhere the observer hears that 0 through valueChanged.
void BaseFileItem::SetProgressVisible(bool show) {
  if (show) {
    ui_->lb_text->setFixedHeight(kBaseTileOneLineHeight);
  } else {
    ui_->lb_text->setFixedHeight(kBaseTileTwoLineHeight);
    ui_->progressBar->setValue(0);
  }
  ui_->progressBar->setVisible(show);
}

// Keeps the first 6 characters, so "chapter one" becomes "chapte". The rest is not stored; SetName
// has to be called to bring the full name back.
void BaseFileItem::ShortenNameForProgress() {
  const QString text = ui_->lb_text->text();
  if (text.size() > kBaseTileShortNameLength) {
    ui_->lb_text->setText(text.left(kBaseTileShortNameLength));
  }
}

void BaseFileItem::SetProgressObserver(ProgressObserver observer) {
  progress_observer_ = std::move(observer);
}

void BaseFileItem::Download() {}

void BaseFileItem::CheckDownloaded(DownloadedAnswer answer) {
  // The answer is given before this method returns, so callers must be ready for it during the
  // call.
  if (answer) {
    answer(downloaded_);
  }
}

void BaseFileItem::SetVideoInfo(const CourseVideoItemInfo&) {}

void BaseFileItem::SetErrorBookInfo(const ErrorSubjectItem&) {}

void BaseFileItem::SetPPTInfo(const H5DocItemInfo&) {}

const H5DocItemInfo& BaseFileItem::GetPPTInfo() const {
  // A static object lets the method return a reference that stays valid after the call; the two
  // getters below do the same.
  static const H5DocItemInfo kEmpty;
  return kEmpty;
}

const ErrorSubjectItem& BaseFileItem::GetErrorBookInfo() const {
  static const ErrorSubjectItem kEmpty;
  return kEmpty;
}

const CourseVideoItemInfo& BaseFileItem::GetVideoInfo() const {
  static const CourseVideoItemInfo kEmpty;
  return kEmpty;
}

BaseCoursewareInfo BaseFileItem::GetCoursewareInfo() { return BaseCoursewareInfo(); }

BaseCoursewareInfo BaseFileItem::CoursewareInfoWithId(int64_t id) const {
  BaseCoursewareInfo info;
  info.id = static_cast<int>(id);
  info.name = Int64ToString(id);
  return info;
}

void BaseFileItem::OnUploadFinished() {}

bool BaseFileItem::CanDownload() { return true; }

void BaseFileItem::SetItemCallback(ItemCallback callback) { item_callback_ = std::move(callback); }

void BaseFileItem::SetHighlighted(bool on) { look_.SetHighlighted(on); }

void BaseFileItem::SetStateLabel(int code) {
  // An unknown code keeps the label's previous object name, but the label is still shown.
  if (const char* name = BaseTileStateLabelName(code)) {
    state_label_->setObjectName(QLatin1String(name));
  }
  TileLook::Restyle(state_label_);
  state_label_->show();
}

void BaseFileItem::HideStateLabel() { state_label_->hide(); }

std::function<void(double)> BaseFileItem::StartProgress() {
  SetProgressVisible(true);
  // The guard is checked on the GUI thread, where the tile is deleted.
  return WeakOnGui<void(double)>(*this, [this](double value) { emit SignalSetProgressVal(value); });
}

void BaseFileItem::DownloadThumbnail(const std::string& url, const std::string& local_name) {
  DownloadThamnailsInfo info;
  info.kind = kind_;
  info.url = url;
  info.file_name = local_name;
  auto done = ToWeakCallback([this](const std::u16string& path) { SlotSetPicture(path); });
  // addThumbnail returns the function that withdraws the request; the destructor calls each one
  // stored here.
  thumbnail_requests_.push_back(GetFileItemPorts().addThumbnail(std::move(info), std::move(done)));
}

// Cuts the query first, so a slash inside it is not mistaken for a path separator: "a/b.png?p=x/y"
// gives "b.png". Without a slash, or with the only one at the very start as in "/b.png", the
// result is empty.
std::string BaseFileItem::FileNameFromUrl(const std::string& url) {
  std::string text = url;
  const size_t query = text.rfind('?');
  if (query != std::string::npos) {
    text.erase(query);
  }
  const size_t slash = text.rfind('/');
  if (slash == std::string::npos || slash == 0) {
    return std::string();
  }
  return text.substr(slash + 1);
}

void BaseFileItem::SetThumbnailSize(int width, int height) {
  ui_->lb_pic->setFixedSize(width, height);
}

QLabel* BaseFileItem::PictureLabel() const { return ui_->lb_pic; }

QLabel* BaseFileItem::NameLabel() const { return ui_->lb_text; }

QProgressBar* BaseFileItem::ProgressBar() const { return ui_->progressBar; }

void BaseFileItem::SlotSetPicture(std::u16string path) {
  const QSize size = ui_->lb_pic->size();
  ShowPictureFileInLabel(
      *this, ui_->lb_pic, QString::fromStdU16String(path), [size](const QImage& image) {
        // Crops the largest centred square before scaling: a 300 by 200 image has side 200 and is
        // cut from x 50, y 0. Without the crop, KeepAspectRatio would leave part of a square label
        // unfilled.
        const int side = std::min(image.width(), image.height());
        return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side)
            .scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      });
}

void BaseFileItem::SlotCancelProgress() { ui_->progressBar->hide(); }

void BaseFileItem::SlotSetProgressVal(double val) {
  // The fraction is dropped, so 45.2 and 45.9 both give 45. The bar signals only a changed value,
  // so the observer is not called twice in a row for the same number.
  ui_->progressBar->setValue(static_cast<int>(val));
}

void BaseFileItem::SlotProgressBarValueChanged(int value) {
  if (progress_observer_) {
    progress_observer_(static_cast<double>(value));
  }
}

void BaseFileItem::enterEvent(QEvent* event) {
  look_.Enter();
  // Entering reports this tile and leaving reports nullptr, so the receiver knows the tile under
  // the pointer.
  if (item_callback_) {
    item_callback_(this);
  }
  QWidget::enterEvent(event);
}

void BaseFileItem::leaveEvent(QEvent* event) {
  look_.Leave();
  if (item_callback_) {
    item_callback_(nullptr);
  }
  QWidget::leaveEvent(event);
}

void BaseFileItem::paintEvent(QPaintEvent* event) {
  look_.Paint();
  QWidget::paintEvent(event);
}
