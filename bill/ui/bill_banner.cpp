/*
 * Fetches the announcements and scrolls them when they do not fit. SlotGetBannerEnd fills two
 * strips with the same items, and FillItems decides whether they move. A round has two phases: the
 * first strip moves until its right end is visible, then it leaves while the second one enters.
 * When both of these movements have finished, the strips jump back to their starting places and
 * the next round begins. The animations are kept and reused, so each phase sets their values anew
 * before starting them.
 */
#include "bill/ui/bill_banner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <cstdlib>

#include "bill/bill_manager.h"
#include "bill/ui/banner_button.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/widgets/text_measure.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/service_host_policy.h"
#include "ui_kit/web_page.h"
#include "ui_kit/widget_factory.h"

BillBanner::BillBanner(QWidget* parent)
    : QWidget(parent),
      frame_(new QFrame(this)),
      btn_close_(MakeButton("btn_close_3", this, QSize(15, 15))),
      first_strip_(new QWidget(frame_)),
      second_strip_(new QWidget(frame_)),
      first_out_(new QPropertyAnimation(first_strip_, "pos")),
      first_leave_(new QPropertyAnimation(first_strip_, "pos")),
      second_enter_(new QPropertyAnimation(second_strip_, "pos")),
      open_link_(&ShowWebPage) {
  setFixedHeight(kHeight);
  frame_->setFixedWidth(kVisibleWidth);
  frame_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* outer_frame = new QFrame(this);
  outer_frame->setObjectName("wid_bill_banner_bk");
  auto* outer = new QHBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(outer_frame);
  auto* row = new QHBoxLayout(outer_frame);
  row->setSpacing(10);
  row->setContentsMargins(20, 0, 20, 0);
  frame_->setParent(outer_frame);
  btn_close_->setParent(outer_frame);
  row->addWidget(frame_);
  row->addWidget(btn_close_);
  // The strips start with no width and lie in no layout: AddItem widens them item by item, and the
  // animations are free to move them.
  for (QWidget* strip : {first_strip_, second_strip_}) {
    strip->setObjectName("wid_bill_banner_bk");
    strip->setFixedSize(0, kHeight);
  }
  first_strip_->move(0, 0);
  second_strip_->move(kVisibleWidth, 0);

  connect(btn_close_, &QPushButton::clicked, this, &BillBanner::SlotClose);
  connect(first_out_, &QPropertyAnimation::finished, this, &BillBanner::SlotAniFirstOneFinished);
  connect(first_leave_, &QPropertyAnimation::finished, this, &BillBanner::SlotAniFirstTwoFinished);
  connect(second_enter_, &QPropertyAnimation::finished, this,
          &BillBanner::SlotAniSecondOneFinished);
  connect(this, &BillBanner::SignalAniFinished, this, &BillBanner::SlotAniFinished);
  connect(&BillManager::GetInstance(), &BillManager::SignalGetBannerEnd, this,
          &BillBanner::SlotGetBannerEnd);
}

// The animations were created without a parent, so nothing else deletes them. They go before the
// strips they move, which the QWidget destructor deletes afterwards.
BillBanner::~BillBanner() {
  StopAnimations();
  for (QPropertyAnimation* animation : Animations()) {
    delete animation;
  }
}

std::vector<QPropertyAnimation*> BillBanner::Animations() const {
  return {first_out_, first_leave_, second_enter_};
}

void BillBanner::SetLinkOpener(std::function<void(const std::string&)> opener) {
  open_link_ = std::move(opener);
}

// Stopping midway emits no finished signal, so the chain of phases ends here and scrolling starts
// again only when FillItems runs.
void BillBanner::StopAnimations() {
  for (QPropertyAnimation* animation : Animations()) {
    animation->stop();
  }
}

void BillBanner::Reload() {
  StopAnimations();
  if (request_pending_) {
    request_pending_ = false;
    return;
  }
  ClearItems();
  request_pending_ = true;
  BillManager::GetInstance().GetBanner();
}

void BillBanner::ClearItems() {
  for (QWidget* strip : {first_strip_, second_strip_}) {
    // The search is recursive and also returns the icons and buttons inside the items. Detaching
    // takes them off the strip at once, while deleteLater leaves the deletion to the event loop,
    // in case one of them is still handling an event.
    for (QWidget* child : strip->findChildren<QWidget*>()) {
      child->setParent(nullptr);
      child->deleteLater();
    }
    strip->setFixedWidth(0);
  }
  first_strip_->move(0, 0);
  second_strip_->move(kVisibleWidth, 0);
}

void BillBanner::SlotGetBannerEnd(int code, std::u16string msg,
                                  const std::vector<BillBannerInfo>& banners) {
  request_pending_ = false;
  if (code != 0) {
    ShowTimedMsgBox(msg, u"提示", 3);
    return;
  }
  if (banners.empty()) {
    hide();
    return;
  }
  FillItems(banners);
  show();
}

void BillBanner::FillItems(const std::vector<BillBannerInfo>& banners) {
  for (size_t i = 0; i < banners.size(); ++i) {
    AddItem(banners[i], static_cast<int>(i), first_strip_);
    AddItem(banners[i], static_cast<int>(i), second_strip_);
  }
  // A strip of exactly 760 pixels still fits and stays at rest. The second copy is needed only for
  // scrolling and would otherwise lie idle beside the visible area.
  if (kVisibleWidth < first_strip_->width()) {
    second_strip_->move(kVisibleWidth, 0);
    second_strip_->show();
    StartFirstPhase();
  } else {
    second_strip_->hide();
  }
}

void BillBanner::AddItem(const BillBannerInfo& banner, int index, QWidget* strip) {
  auto* item = new QWidget(strip);
  item->setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(item);
  row->setContentsMargins(0, 0, 0, 0);
  if (index == 0) {
    row->addWidget(MakeLabel("lb_bill_speaker_icon", item, QSize(16, 14)));
  }
  auto* button = new BannerButton(item);
  connect(button, &QPushButton::clicked, this, &BillBanner::SlotBannerClicked);
  QString text;
  // The number shown counts from 1, so index 0 with the content "abc" is measured as "1、abc". The
  // text put on the button is the one the measuring call writes into the variable passed to it.
  const int width =
      MeasureTextWidth(IntToStringW(index + 1) + u"、" + banner.content, text, 0, 14, false);
  button->setText(text);
  button->setFixedWidth(width);
  button->SetLink(banner.link);
  row->addWidget(button);
  // The first item needs 18 pixels more for the speaker icon. With texts 200 wide, the first item
  // is 234 and the strip grows to 274, 40 of it being the gap; the second item then starts at 274,
  // is 216 wide and brings the strip to 530.
  item->setFixedWidth(width + (index == 0 ? 34 : 16));
  item->move(strip->width(), 0);
  strip->setFixedWidth(strip->width() + item->width() + 40);
  item->show();
}

// Moves the part that does not fit into view. A strip of 1000 pixels goes from 0 to -240 in 240 *
// 30 = 7200 ms.
void BillBanner::StartFirstPhase() {
  const int strip_width = first_strip_->width();
  first_out_->setStartValue(QPoint(0, 0));
  first_out_->setEndValue(QPoint(kVisibleWidth - strip_width, 0));
  first_out_->setDuration(std::abs(kVisibleWidth - strip_width) * kMsPerPixel);
  first_out_->start();
}

// Continues where the first phase ended: the 1000 pixel strip goes from -240 to -1000 while the
// second goes from 760 to 0. Both cover 760 pixels in 22800 ms, so they keep the same distance and
// the speed of the first phase.
void BillBanner::SlotAniFirstOneFinished() {
  const int strip_width = first_strip_->width();
  first_leave_->setStartValue(QPoint(kVisibleWidth - strip_width, 0));
  first_leave_->setEndValue(QPoint(-strip_width, 0));
  first_leave_->setDuration(kVisibleWidth * kMsPerPixel);
  second_enter_->setStartValue(QPoint(kVisibleWidth, 0));
  second_enter_->setEndValue(QPoint(0, 0));
  second_enter_->setDuration(kVisibleWidth * kMsPerPixel);
  first_leave_->start();
  second_enter_->start();
}

void BillBanner::SlotAniFirstTwoFinished() { emit SignalAniFinished(0); }

void BillBanner::SlotAniSecondOneFinished() { emit SignalAniFinished(1); }

// The two movements report separately and in no order to rely on, so the round ends with the
// second report. The second strip then stands at 0 and looks like the first one, which is why the
// jump back cannot be seen.
void BillBanner::SlotAniFinished(int which) {
  (which == 0 ? first_done_ : second_done_) = true;
  if (!first_done_ || !second_done_) {
    return;
  }
  first_done_ = false;
  second_done_ = false;
  first_strip_->move(0, 0);
  second_strip_->move(kVisibleWidth, 0);
  StartFirstPhase();
}

// Hides the banner only until a later answer with announcements shows it again.
void BillBanner::SlotClose() {
  StopAnimations();
  hide();
}

bool BillBanner::IsOpenableLink(const std::string& link) { return IsOpenableServiceLink(link); }

void BillBanner::SlotBannerClicked() {
  // The clicked button is found through sender(), so a direct call that no signal caused gives
  // null and returns.
  auto* button = qobject_cast<BannerButton*>(sender());
  if (button == nullptr || button->GetLink().empty()) {
    return;
  }
  // Announcements come from outside: only the service's own https pages open.
  if (!IsOpenableLink(button->GetLink())) {
    LOG_LINE(LV_WAR, u"banner link refused: {0}").AppendString(button->GetLink());
    return;
  }
  // Calling an empty std::function would throw, so an unset opener means the click does nothing.
  if (open_link_) {
    open_link_(button->GetLink());
  }
}

void BillBanner::enterEvent(QEvent* event) {
  for (QPropertyAnimation* animation : Animations()) {
    // Only running animations are paused and only paused ones resumed, so hovering over a banner
    // at rest does not start it.
    if (animation->state() == QAbstractAnimation::Running) {
      animation->pause();
    }
  }
  QWidget::enterEvent(event);
}

void BillBanner::leaveEvent(QEvent* event) {
  for (QPropertyAnimation* animation : Animations()) {
    if (animation->state() == QAbstractAnimation::Paused) {
      animation->resume();
    }
  }
  QWidget::leaveEvent(event);
}
