/*
 * Shows demand cards in a scroll area and keeps them in step with the manager's answers.
 * SlotRefreshWindow resets to page 1 and asks for the list; the answer reaches AddCards, which
 * replaces the cards on page 1 and appends on later pages, moving page_number_ on. Reaching the
 * bottom of the scroll bar asks for the next page, or reloads when new demands wait. One repeated
 * task emits SignalUpdateTime, which counts down every card. Banners arrive apart from this: a
 * count first settles the pages, then records fill in pictures and links.
 */
#include "homepage/ui/case_window_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"
#include "homepage/case_manager.h"
#include "homepage/ui/case_empty_form_ex.h"
#include "homepage/ui/case_item_form_ex.h"
#include "homepage/ui/fancy_banner.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/service_host_policy.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/web_page.h"

namespace {

// Two cards take 794 of the 828 that content_ is wide, so a row holds two and cannot hold three.
constexpr int kCaseCardWidth = 397;
constexpr int kCaseCardHeight = 172;
constexpr int kBuiltInBannerCount = 3;
constexpr int kRefreshBarEnd = 12;

// The index must be 0 to 2, as nothing is checked here; the loop in SlotGetBannerCount keeps to
// that range.
const char* BuiltInBannerPath(int index) {
  const char* paths[] = {CaseWindowFormEx::kBuiltInBanner0, CaseWindowFormEx::kBuiltInBanner1,
                         CaseWindowFormEx::kBuiltInBanner2};
  return paths[index];
}

QLabel* CaseWindowLabel(const QString& object_name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(object_name);
  return label;
}

}  // namespace

// Members are set up in the order the class declares them, so fr_refresh_ must stay declared
// before lb_count_ and btn_refresh_, which take it as parent.
CaseWindowFormEx::CaseWindowFormEx(QWidget* parent, CaseManager* manager)
    : QWidget(parent),
      manager_(manager != nullptr ? manager : &CaseManager::GetInstance()),
      caseraea_(new QScrollArea(this)),
      content_(new QWidget),
      bar_row_(new QHBoxLayout),
      fr_refresh_(new QFrame),
      lb_count_(CaseWindowLabel("lb_text_7", QString(), fr_refresh_)),
      btn_refresh_(new QPushButton(QObject::tr("CASE_WINDOW_BTN_REFRESH"), fr_refresh_)),
      empty_(new CaseEmptyFormEx),
      card_layout_(new FlowLayout(0, 9, 9)),
      banner_(new FancyBanner),
      open_link_(&ShowWebPage) {
  connect(banner_, &FancyBanner::SignalCurrentIndexClicked, this,
          &CaseWindowFormEx::SlotClickedPictureOf);
  banner_->StartTimer();
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setMinimumSize(820, 602);
  setObjectName("wid_main_background");
  card_layout_->setContentsMargins(11, 0, 0, 0);

  auto* layout_widget = new QVBoxLayout(this);
  layout_widget->setSpacing(0);
  layout_widget->setContentsMargins(0, 10, 0, 0);
  layout_widget->addWidget(caseraea_);
  caseraea_->setFrameShape(QFrame::NoFrame);
  caseraea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  caseraea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  caseraea_->setWidgetResizable(true);
  caseraea_->setAlignment(Qt::AlignCenter);
  caseraea_->verticalScrollBar()->setObjectName("scroll_courseware_management");
  caseraea_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  SetObjectNameAndRefresh(content_, "wid_main_background");
  content_->setFixedWidth(828);
  caseraea_->setWidget(content_);

  auto* layout_main = new QVBoxLayout(content_);
  layout_main->setSpacing(0);
  layout_main->setContentsMargins(0, 0, 0, 0);
  layout_main->addWidget(banner_);
  layout_main->addWidget(BuildHeading());
  layout_main->addLayout(card_layout_);
  layout_main->addStretch();

  SlotRefreshWindow();

  connect(caseraea_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &CaseWindowFormEx::SlotOnScrollbarValueChanged);
  connect(btn_refresh_, &QPushButton::clicked, this, &CaseWindowFormEx::SlotRefreshWindow);
  connect(manager_, &CaseManager::SignalGetLatestDemandListEnd, this,
          &CaseWindowFormEx::SlotOnGetLatestDemandListEnd);
  connect(manager_, &CaseManager::SingalGetNewDemandListEnd, this,
          &CaseWindowFormEx::SlotOnGetNewDemandListEnd);
  connect(manager_, &CaseManager::SignalGetNextPageEnd, this,
          &CaseWindowFormEx::SlotOnGetNextPageEnd);
  connect(manager_, &CaseManager::SignalGetBannnerInfo, this, &CaseWindowFormEx::SlotGetBannerInfo);
  connect(manager_, &CaseManager::SignalGetBannerCount, this,
          &CaseWindowFormEx::SlotGetBannerCount);
  // Called after the banner slots are connected, because a signal emitted earlier would be lost.
  manager_->LoadBanners();
}

// The repeated task holds a bare pointer to this window, so it is cancelled before the members go.
CaseWindowFormEx::~CaseWindowFormEx() { ticker_flag_.Cancel(); }

QFrame* CaseWindowFormEx::BuildHeading() {
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFrameShadow(QFrame::Raised);
  auto* column = new QVBoxLayout(frame);
  column->setSpacing(0);
  column->setContentsMargins(17, 0, 20, 0);
  QLabel* title = CaseWindowLabel("lb_text_12", QObject::tr("CASE_WINDOW_LB_TITLE"), frame);
  title->setMinimumHeight(30);
  column->addWidget(title);
  column->addSpacing(14);

  fr_refresh_->setObjectName("fr_case_refresh");
  fr_refresh_->setFixedSize(222, 28);
  auto* bar = new QHBoxLayout(fr_refresh_);
  bar->setSpacing(0);
  // The sentence stays together, centred clear of the bar's rounded ends.
  bar->setContentsMargins(kRefreshBarEnd, 0, kRefreshBarEnd, 0);
  bar->addStretch();
  bar->addWidget(CaseWindowLabel("lb_text_4", QObject::tr("CASE_WINDOW_LB_TEXT1"), fr_refresh_));
  bar->addWidget(lb_count_);
  bar->addWidget(CaseWindowLabel("lb_text_4", QObject::tr("CASE_WINDOW_LB_TEXT2"), fr_refresh_));
  btn_refresh_->setObjectName("btn_text_17");
  btn_refresh_->setCursor(Qt::PointingHandCursor);
  bar->addWidget(btn_refresh_);
  bar->addStretch();
  bar_row_->setSpacing(0);
  bar_row_->addStretch();
  bar_row_->addWidget(fr_refresh_);
  bar_row_->addStretch();
  column->addLayout(bar_row_);
  // The bar starts hidden; it appears when a poll reports new demands.
  ShowRefreshBar(false);

  auto* empty_layout = new QVBoxLayout;
  empty_layout->setSpacing(0);
  empty_->hide();
  empty_->setFixedSize(790, 290);
  empty_->SetText(QObject::tr("CASE_WINDOW_CASE_EMPTY_FORM_"));
  empty_layout->addWidget(empty_);
  column->addLayout(empty_layout);
  return frame;
}

// Replaces ShowWebPage as the target of banner clicks; an empty function turns opening off.
void CaseWindowFormEx::SetLinkOpener(std::function<void(const std::string&)> opener) {
  open_link_ = std::move(opener);
}

QScrollBar* CaseWindowFormEx::ScrollBar() const { return caseraea_->verticalScrollBar(); }

// Walks the layout rather than the children of content_, because removed cards remain children
// until their delayed deletion.
std::vector<CaseItemFormEx*> CaseWindowFormEx::Cards() const {
  std::vector<CaseItemFormEx*> cards;
  for (int i = 0; i < card_layout_->count(); ++i) {
    if (auto* card = qobject_cast<CaseItemFormEx*>(card_layout_->itemAt(i)->widget())) {
      cards.push_back(card);
    }
  }
  return cards;
}

// Does nothing when there is no main window.
void CaseWindowFormEx::ShowLoading(bool shown) {
  if (MainWindow* window = GetMainWindow()) {
    window->ShowLoadingPage(shown);
  }
}

void CaseWindowFormEx::Reload() { SlotRefreshWindow(); }

// The ticker stops first, so the old cards stay on view with frozen countdowns until the answer
// replaces them. page_number_ must be 1 by then, or AddCards would append the fresh list to the
// old cards.
void CaseWindowFormEx::SlotRefreshWindow() {
  ticker_flag_.Cancel();
  page_number_ = 1;
  ShowLoading(true);
  manager_->ReloadDemandList();
}

// Countdowns stand still from here on, as cards count ticks; the next successful first page starts
// the ticker again.
void CaseWindowFormEx::StopUpdateTicker() { ticker_flag_.Cancel(); }

void CaseWindowFormEx::CancelPendingRequests() {
  // A first page answered after the page was left would start the poll and the
  // ticker again behind another page.
  manager_->CancelDemandRequests();
  // A cancelled request brings no answer to take the loading page down, so that is done here.
  ShowLoading(false);
}

// The space of 18 above and below goes with the bar; otherwise a hidden bar would leave a gap of
// 36 in the heading.
void CaseWindowFormEx::ShowRefreshBar(bool shown) {
  bar_row_->setContentsMargins(0, shown ? 18 : 0, 0, shown ? 18 : 0);
  fr_refresh_->setVisible(shown);
}

// Polling for new demands starts whether the load worked or not, but the ticker only on success.
// AddCards runs in both cases, so a failure with an empty map clears the old cards and shows the
// empty page.
void CaseWindowFormEx::SlotOnGetLatestDemandListEnd(int code, std::u16string message,
                                                    const StudentCaseInfoMap& demands) {
  ShowLoading(false);
  ShowRefreshBar(false);
  new_demand_count_ = 0;
  caseraea_->verticalScrollBar()->setValue(0);
  manager_->StartNewDemandPolling();
  if (code != 0) {
    ShowTimedMsgBox(message, QObject::tr("COMMON_VEXA").toStdU16String(), 3);
  } else {
    StartTicker();
  }
  AddCards(demands);
}

// On a failure with an empty map no card is added and page_number_ stays, so the next scroll to
// the bottom asks for the same page again.
void CaseWindowFormEx::SlotOnGetNextPageEnd(int code, std::u16string message,
                                            const StudentCaseInfoMap& demands) {
  ShowLoading(false);
  if (code != 0) {
    ShowTimedMsgBox(message, QObject::tr("COMMON_VEXA").toStdU16String(), 3);
  }
  AddCards(demands);
}

void CaseWindowFormEx::AddCards(const StudentCaseInfoMap& demands) {
  if (page_number_ == 1) {
    // The search finds the cards because AddCard makes them children of content_. Each is hidden
    // at once, since deleteLater leaves it alive until control is back in the event loop.
    for (CaseItemFormEx* card : content_->findChildren<CaseItemFormEx*>()) {
      card_layout_->removeWidget(card);
      card->hide();
      card->deleteLater();
    }
    if (demands.empty()) {
      empty_->show();
      return;
    }
  }
  empty_->hide();
  // Only a page that brought demands moves the number on: after a filled first page it is 2, the
  // page GetNextPage is asked for next.
  if (!demands.empty()) {
    ++page_number_;
  }
  // New demands first, each group from the highest id down.
  std::vector<const StudentCaseInfo*> others;
  // With ids 5, 7, 8 and 9, of which 7 and 9 are new, the cards come out as 9, 7, 8, 5. The
  // pointers in others refer to the caller's map and are used only within this call.
  for (auto it = demands.rbegin(); it != demands.rend(); ++it) {
    if (it->second.isNew) {
      AddCard(it->second);
    } else {
      others.push_back(&it->second);
    }
  }
  for (const StudentCaseInfo* demand : others) {
    AddCard(*demand);
  }
}

// The card is built without a parent and joins content_ here. Its tick connection needs no
// clean-up, because Qt drops it when the card is deleted.
void CaseWindowFormEx::AddCard(const StudentCaseInfo& demand) {
  auto* card = new CaseItemFormEx;
  card->setParent(content_);
  card->setFixedSize(kCaseCardWidth, kCaseCardHeight);
  card->SetCaseInfo(demand);
  card_layout_->addWidget(card);
  connect(this, &CaseWindowFormEx::SignalUpdateTime, card, &CaseItemFormEx::SlotUpdateTime);
}

void CaseWindowFormEx::StartTicker() {
  // Cancelled before posting so that a single task runs; two would take two seconds off each card
  // every second.
  ticker_flag_.Cancel();
  PostRepeatedOnGui(
      kThreadApi, ticker_flag_, [this] { emit SignalUpdateTime(); }, kTickUs);
}

void CaseWindowFormEx::SlotOnGetNewDemandListEnd(int code, std::u16string /*message*/, int count) {
  if (code != 0 || count == 0) {
    ShowRefreshBar(false);
    return;
  }
  // Kept for SlotOnScrollbarValueChanged, where a count other than zero turns the next scroll to
  // the bottom into a reload.
  new_demand_count_ = count;
  lb_count_->setText(QString::number(count) + QObject::tr("CASE_WINDOW_LB_COUNT_UNIT"));
  ShowRefreshBar(true);
}

// Acts only at the very bottom. When new demands wait, it loads the list again from page 1, and
// the answer puts the view back at the top.
void CaseWindowFormEx::SlotOnScrollbarValueChanged(int value) {
  if (value != caseraea_->verticalScrollBar()->maximum()) {
    return;
  }
  if (new_demand_count_ != 0) {
    SlotRefreshWindow();
    return;
  }
  ShowLoading(true);
  manager_->GetNextPage(page_number_);
}

// Above three, blank pages are added until there are enough, and SlotGetBannerInfo fills them.
// Otherwise built-in pictures take the places from count to 2: a count of 1 leaves page 0 for the
// download and fills 1 and 2. A count of 3 adds nothing, and a negative one is treated as 0.
void CaseWindowFormEx::SlotGetBannerCount(int count) {
  if (count > kBuiltInBannerCount) {
    while (banner_->PageCount() < count) {
      banner_->AddPage(QPixmap());
    }
    return;
  }
  for (int i = std::max(count, 0); i < kBuiltInBannerCount; ++i) {
    BannerInfo built_in;
    built_in.index = i;
    built_in.localPath = QString::fromLatin1(BuiltInBannerPath(i)).toStdU16String();
    // Built-in records are given no link, so a click on them opens nothing.
    banner_records_.append(built_in);
    banner_->SetPage(i, QPixmap(QString::fromLatin1(BuiltInBannerPath(i))));
  }
}

void CaseWindowFormEx::SlotGetBannerInfo(BannerInfo info) {
  if (info.localPath.empty()) {
    return;
  }
  // Recorded before the picture is decoded, so a click can find the link already.
  banner_records_.append(info);
  // A downloaded banner is decoded aside; a file that does not load blanks its page, as before.
  PostDiskWork(
      *this, [path = QString::fromStdU16String(info.localPath)] { return QImage(path); },
      [this, index = info.index](const QImage& picture) {
        // The worker hands back a QImage because a QPixmap belongs on the GUI thread; the
        // conversion waits until here.
        banner_->SetPage(index, QPixmap::fromImage(picture));
      });
}

// The first record with the clicked index decides, even if its link is empty; later ones with the
// same index are not looked at.
void CaseWindowFormEx::SlotClickedPictureOf(int index) {
  for (const BannerInfo& record : banner_records_) {
    if (record.index != index) {
      continue;
    }
    if (record.link.empty()) {
      return;
    }
    // Adverts come from outside: only the service's own https pages open.
    if (!IsOpenableServiceLink(record.link)) {
      LOG_LINE(LV_WAR, u"banner link not opened, not https on a service host: {0}")
          .AppendString(record.link);
      return;
    }
    // Calling an empty std::function would throw, and SetLinkOpener may have stored one.
    if (open_link_) {
      open_link_(record.link);
    }
    return;
  }
}
