/*
 * Shows a set of adverts one at a time over the main window and puts up the window's cover
 * meanwhile. ShowPicture fetches a file, SignalSetPicture passes its path to SlotSetPicture, and
 * the first picture that loads makes the poster visible. With several pictures, the timer and the
 * user both work by checking a radio button, whose toggle loads the picture of the same index and
 * restarts the timer. Closing ends in closeEvent, which stops the timer and lifts the cover unless
 * the web page has taken it over.
 */
#include "shell/main_window/poster.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "ui_kit/head_image_fetcher.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/web_page.h"

const QRect Poster::kPictureRect(26, 97, 300, 400);

namespace {

constexpr int kCloseSize = 32;
constexpr int kCloseGap = 34;
constexpr int kSelectorY = 378;
constexpr int kSelectorSize = 10;

// Grown by 15 left and right and 20 above and below.
QRect SwollenRect(const QRect& rect) { return rect.adjusted(-15, -20, 15, 20); }

}  // namespace

Poster::Poster(QWidget* parent) : Poster({}, {}, parent) {}

Poster::Poster(std::vector<std::string> links, std::vector<std::string> pictures, QWidget* parent)
    : QWidget(parent), links_(std::move(links)), pictures_(std::move(pictures)) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  // Closing ends the object's life, so whoever holds a pointer to the poster must not use it
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  BuildForm();
  picture_->installEventFilter(this);
  picture_->setCursor(Qt::PointingHandCursor);
  close_button_->setCursor(Qt::PointingHandCursor);
  SetObjectNameAndRefresh(close_button_, "btn_poster_close_picture");

  picture_->setGeometry(kPictureRect);
  close_button_->setFixedSize(kCloseSize, kCloseSize);
  // Centred below the picture: x is 26 + (300 - 32) / 2 = 160 and y is 97 + 400 + 34 = 531, in the
  // coordinates of the page that holds both.
  close_button_->move(kPictureRect.x() + (kPictureRect.width() - kCloseSize) / 2,
                      kPictureRect.y() + kPictureRect.height() + kCloseGap);

  // No start value is set, so Qt begins at the geometry the picture has when the animation starts.
  // It swells to 330 x 440 at (11, 77) after 0.27 * 800 = 216 ms, then shrinks to nothing at its
  // centre (176, 297).
  animation_ = new QPropertyAnimation(picture_, "geometry", this);
  animation_->setDuration(kAnimationMs);
  animation_->setKeyValueAt(0.27, SwollenRect(kPictureRect));
  animation_->setEndValue(QRect(kPictureRect.x() + kPictureRect.width() / 2,
                                kPictureRect.y() + kPictureRect.height() / 2, 0, 0));

  timer_ = new QTimer(this);
  timer_->setInterval(kSwitchIntervalMs);
  selectors_ = new QButtonGroup(this);

  connect(close_button_, &QPushButton::clicked, this, &Poster::SlotClosePicture);
  connect(this, &Poster::SignalShowWeb, this, &Poster::SlotShowWeb);
  connect(this, &Poster::SignalSetPicture, this, &Poster::SlotSetPicture);
  connect(animation_, &QPropertyAnimation::finished, this, &Poster::SlotAnimationEnded);
  connect(timer_, &QTimer::timeout, this, &Poster::SlotSetSelectedRadio);
  // An explicit hide keeps Qt from showing this child along with its parent; SlotSetPicture shows
  // it once a picture is there.
  hide();
}

void Poster::BuildForm() {
  setObjectName("PosterForm");
  setWindowTitle("Form");
  resize(1039, 862);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("layout_main");
  layout->setSpacing(0);
  layout->setContentsMargins(325, 25, 325, 27);
  auto* page = new QWidget(this);
  page->setObjectName("page_picture");
  page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  layout->addWidget(page);
  picture_ = new QLabel(page);
  picture_->setObjectName("lb_picture");
  picture_->setAlignment(Qt::AlignCenter);
  close_button_ = new QPushButton(page);
  close_button_->setObjectName("btn_close_picture");
}

// Pictures come first here but links first in the constructor. Both have the same type, so the
// compiler does not notice a swap.
void Poster::SetAdverts(std::vector<std::string> pictures, std::vector<std::string> links) {
  pictures_ = std::move(pictures);
  links_ = std::move(links);
}

void Poster::ShowAdverts() {
  // SlotShowWeb indexes links_ by picture number, so lists of different length are refused and the
  // poster stays hidden.
  if (pictures_.empty() || pictures_.size() != links_.size()) {
    return;
  }
  picture_->setGeometry(kPictureRect);
  if (pictures_.size() >= 2) {
    CreateSelectors();
  }
  // A single picture has no radio button whose toggle could load it.
  ShowPicture(0);
  if (QAbstractButton* first = selectors_->button(0)) {
    first->setChecked(true);
  }
  if (pictures_.size() > 1) {
    timer_->start(kSwitchIntervalMs);
  }
}

void Poster::CreateSelectors() {
  const int count = static_cast<int>(pictures_.size());
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(picture_);
    SetObjectNameAndRefresh(button, "rbtn_poster");
    // Relative to the picture. Three buttons stand at x = 150 - 39 + 8 = 119, then 146 and 173,
    // and end 12 pixels above its lower edge.
    button->setGeometry(kPictureRect.width() / 2 - 13 * count + 8 + 27 * i, kSelectorY,
                        kSelectorSize, kSelectorSize);
    // The id is the picture's index; SlotRadioSelected and SlotShowWeb rely on that.
    selectors_->addButton(button, i);
  }
  connect(selectors_, qOverload<QAbstractButton*, bool>(&QButtonGroup::buttonToggled), this,
          &Poster::SlotRadioSelected);
}

void Poster::ShowPicture(int index) {
  if (index < 0 || index >= static_cast<int>(pictures_.size())) {
    return;
  }
  HeadImageFetch fetch;
  fetch.url = pictures_[index];
  fetch.folder = UTF16ToUTF8(GetHeadsDir());
  fetch.require_complete_image = true;
  FetchHeadImage(fetch, WeakOnGui<HeadImageFetchDone>(*this, [this](const std::string& path) {
                   emit SignalSetPicture(path);
                 }));
}

// A picture that cannot be shown closes the poster, so it never leaves the
// window covered.
void Poster::SlotSetPicture(std::string path) {
  const QString file = QString::fromStdString(path);
  QPixmap pixmap;
  if (path.empty() || !QFileInfo::exists(file) || !pixmap.load(file)) {
    close();
    return;
  }
  // Lets the pixmap follow the label's size while the closing animation swells and shrinks it.
  picture_->setScaledContents(true);
  picture_->setPixmap(pixmap.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
  show();
}

void Poster::SlotSetSelectedRadio() {
  const int count = static_cast<int>(pictures_.size());
  if (count == 0) {
    return;
  }
  // With three pictures 2 is followed by (2 + 1) % 3 = 0; with nothing checked the id is -1, which
  // also gives 0.
  const int next = (selectors_->checkedId() + 1) % count;
  // During the closing animation the buttons are already deleted while the timer may still tick,
  // hence the null check.
  if (QAbstractButton* button = selectors_->button(next < 0 ? 0 : next)) {
    button->setChecked(true);
  }
}

void Poster::SlotRadioSelected(QAbstractButton* button, bool checked) {
  // A change in the exclusive group reports two toggles, the old button's release and the new
  // one's check; only the second loads a picture.
  if (!checked) {
    return;
  }
  ShowPicture(selectors_->id(button));
  // Starting over gives a picture chosen by hand its full 5 s.
  timer_->start(kSwitchIntervalMs);
}

void Poster::SlotShowWeb() {
  std::string link;
  // A single advert has no radio button to tell its index, so its link is taken directly.
  if (links_.size() < 2) {
    link = links_.empty() ? std::string() : links_.front();
  } else if (selectors_->checkedId() >= 0) {
    link = links_[selectors_->checkedId()];
  }
  // The web page window keeps the cover while it is open.
  cover_handed_over_ = true;
  // closeEvent runs inside this call and reads cover_handed_over_, so the flag must be set before
  // it.
  close();
  ShowWebPage(link);
  timer_->stop();
}

void Poster::SlotClosePicture() {
  animation_->start();
  // The buttons have fixed places and sizes inside the picture and would not shrink with it.
  if (pictures_.size() >= 2) {
    for (QAbstractButton* button : selectors_->buttons()) {
      button->deleteLater();
    }
  }
  close_button_->hide();
}

void Poster::SlotAnimationEnded() { close(); }

void Poster::showEvent(QShowEvent* event) {
  cover_shown_ = true;
  MainWindowSetBlack(true);
  QWidget::showEvent(event);
}

void Poster::closeEvent(QCloseEvent* event) {
  timer_->stop();
  // A poster that closes before any picture loaded has put up no cover, so it must not lift one.
  if (cover_shown_ && !cover_handed_over_) {
    MainWindowSetBlack(false);
  }
  cover_shown_ = false;
  QWidget::closeEvent(event);
}

// QLabel has no click signal, so the press is caught here; the event still goes on to the label.
bool Poster::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picture_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit SignalShowWeb();
  }
  return QWidget::eventFilter(watched, event);
}
