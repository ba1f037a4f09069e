/*
 * Shows a playlist of unique urls and reports double clicks and slide requests through two
 * callbacks. Two maps stand behind the rows: one from the list item to its url, one from the url
 * to its name, and AddItem and Reset must keep both in step with the list. target_position_ holds
 * a row counted from 1, with 0 after a reset, and is steered by the shared auto-play flag when
 * videos are added. Selecting a row from code does not call the select callback.
 */
#include "ui_kit/video_list_form_ex.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/video_auto_play.h"

namespace {

const char kMoveLeft[] = "btn_video_move_left_500";
const char kMoveRight[] = "btn_video_move_right_500";

}  // namespace

VideoListFormEx::VideoListFormEx(SlideCallback slide, SelectCallback select, QWidget* parent)
    : QWidget(parent),
      btn_move_(MakeButton(kMoveLeft, this, QSize(10, 17))),
      list_(new QListWidget(this)),
      slide_(std::move(slide)),
      select_(std::move(select)) {
  auto* layout_main = new QHBoxLayout(this);
  layout_main->setSpacing(0);
  layout_main->setContentsMargins(9, 0, 0, 0);
  layout_main->addWidget(btn_move_);
  auto* list_layout = new QVBoxLayout();
  list_layout->setSpacing(0);
  list_layout->setContentsMargins(5, 14, 0, 0);
  list_layout->addWidget(list_);
  layout_main->addLayout(list_layout);

  SetObjectNameAndRefresh(this, QStringLiteral("wid_F2F2F2_500"));
  setMouseTracking(true);
  SetObjectNameAndRefresh(list_, QStringLiteral("list_video_list_500"));
  list_->setMouseTracking(true);

  connect(list_, &QListWidget::itemDoubleClicked, this, &VideoListFormEx::SlotSelectVideo);
  connect(btn_move_, &QPushButton::clicked, this, &VideoListFormEx::SlotMove);
}

void VideoListFormEx::AddItem(const VideoPlayItem& item) {
  // A known url adds no row. If its row is 2, target_position_ becomes 3; adding it again while
  // the target is still 3 turns auto-play off instead.
  if (entry_names_.count(item.url) != 0) {
    for (int row = 0; row < list_->count(); ++row) {
      auto it = entry_urls_.find(list_->item(row));
      if (it == entry_urls_.end() || it->second != item.url) {
        continue;
      }
      if (target_position_ == row + 1) {
        VideoAutoPlay() = false;
      } else {
        target_position_ = row + 1;
      }
      return;
    }
    return;
  }
  entry_names_[item.url] = item.name;
  // Constructing the item with list_ as parent also appends it, so count() below is already the
  // new row's position counted from 1.
  auto* entry = new QListWidgetItem(QString::fromStdU16String(item.name), list_);
  entry->setSizeHint(QSize(162, 52));
  entry_urls_[entry] = item.url;
  if (VideoAutoPlay()) {
    target_position_ = list_->count();
  }
}

VideoPlayItem VideoListFormEx::CurrentItem() const {
  auto it = entry_urls_.find(list_->currentItem());
  if (list_->currentItem() == nullptr || it == entry_urls_.end()) {
    return VideoPlayItem();
  }
  auto name = entry_names_.find(it->second);
  return VideoPlayItem{it->second, name == entry_names_.end() ? std::u16string() : name->second};
}

// Without a current row currentRow() is -1, so this is false; IsLast is then true only for an
// empty list, as 0 equals -1 + 1.
bool VideoListFormEx::IsFirst() const { return list_->currentRow() == 0; }

bool VideoListFormEx::IsLast() const { return list_->count() == list_->currentRow() + 1; }

void VideoListFormEx::SelectNext() { list_->setCurrentRow(list_->currentRow() + 1); }

void VideoListFormEx::SelectPrevious() { list_->setCurrentRow(list_->currentRow() - 1); }

void VideoListFormEx::SelectRow(int row) {
  if (row >= 0 && row < list_->count()) {
    list_->setCurrentRow(row);
  }
}

void VideoListFormEx::Reset() {
  list_->clear();
  // The keys are pointers to items that clear() has just deleted, so they must go with them.
  entry_urls_.clear();
  entry_names_.clear();
  target_position_ = 0;
  SetObjectNameAndRefresh(btn_move_, QString::fromLatin1(kMoveLeft));
}

void VideoListFormEx::SlotSelectVideo(QListWidgetItem* entry) {
  auto it = entry_urls_.find(entry);
  if (it == entry_urls_.end()) {
    ShowMsgBox(QObject::tr("VIDEO_LIST_MSGBOX").toStdU16String(), MsgBoxCallback(), u"提示",
               std::u16string(), std::u16string(), false, false);
    return;
  }
  if (select_) {
    // AddItem fills both maps together, so the name is found here and the lookup adds no blank
    // entry.
    select_(it->second, entry_names_[it->second]);
  }
}

void VideoListFormEx::SlotMove() {
  if (!slide_) {
    return;
  }
  // The button's object name is the only record of which way the next click slides. It is switched
  // before the callback, and without a callback it stays as it is.
  if (btn_move_->objectName() == QLatin1String(kMoveLeft)) {
    SetObjectNameAndRefresh(btn_move_, QString::fromLatin1(kMoveRight));
    slide_(false);
  } else {
    SetObjectNameAndRefresh(btn_move_, QString::fromLatin1(kMoveLeft));
    slide_(true);
  }
}

void VideoListFormEx::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 153));
}
