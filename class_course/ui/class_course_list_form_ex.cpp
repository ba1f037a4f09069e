/*
 * Lists courses by status, a page at a time, under three tabs. Tab clicks and Reload meet in
 * SwitchTab, which empties the list and starts again at page 1, while scrolling to the end asks
 * for the page due. One request runs at a time: busy_ holds others back, and outstanding_stale_
 * marks an answer overtaken by a switch, which is dropped and followed by a request for the
 * current tab. Answers become cards whose signals lead to the detail, the QR code box or a
 * deletion.
 */
#include "class_course/ui/class_course_list_form_ex.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "class_course/class_course_manager.h"
#include "class_course/ui/class_course_qrcode_box.h"
#include "class_course/ui/end_course_item.h"
#include "class_course/ui/going_course_item.h"
#include "class_course/ui/waiting_course_item.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/primary_screen_size.h"
#include "shell/agreement/service_agreement_form_ex.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"

namespace {

// Ties a tab's label to the status sent with its requests. The position in the table is the
// button's index in tabs_, so status 1 belongs to tabs_[0] and status 0 to tabs_[1].
struct ListTab {
  int status;
  const char* text;
};

// In the order the tabs stand.
const ListTab kListTabs[] = {{1, "进行中"}, {0, "未开课"}, {2, "已结束"}};

// What the empty page says for a tab; empty for no tab.
std::u16string ListBlankText(int status) {
  switch (status) {
    case 0:
      return GetLiteralTextW("there_classes_that_open_click");
    case 1:
      return GetLiteralTextW("there_classes_progress_click_create");
    case 2:
      return GetLiteralTextW("there_classes_that_completed_click");
    default:
      return std::u16string();
  }
}

}  // namespace

ClassCourseListFormEx::ClassCourseListFormEx(QWidget* parent) : QWidget(parent) {
  // Comes first because the connections below need the widgets it makes.
  BuildForm();
  ClassCourseManager* manager = ClassCourseManager::GetInstance();
  connect(blank_page_, &CommonBlankPage::SignalButtonClicked, this,
          &ClassCourseListFormEx::SlotGetCreateCondition);
  connect(btn_create_, &QPushButton::clicked, this, &ClassCourseListFormEx::SlotGetCreateCondition);
  connect(btn_about_, &QPushButton::clicked, this, &ClassCourseListFormEx::SlotShowAboutClassCourse);
  // These indexes follow the order of kListTabs; reordering the table means changing them and the
  // slots they lead to.
  connect(tabs_[2], &QPushButton::clicked, this, &ClassCourseListFormEx::SlotGetEndClassCourseList);
  connect(tabs_[0], &QPushButton::clicked, this,
          &ClassCourseListFormEx::SlotGetGoingClassCourseList);
  connect(tabs_[1], &QPushButton::clicked, this,
          &ClassCourseListFormEx::SlotGetWaitingClassCourseList);
  connect(scroll_area_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &ClassCourseListFormEx::SlotLoadMoreCourses);
  connect(manager, &ClassCourseManager::SignalGetClassCourseListEnd, this,
          &ClassCourseListFormEx::SlotGetClassCourseListEnd);
  connect(manager, &ClassCourseManager::SignalDeleteCourseEnd, this,
          &ClassCourseListFormEx::SlotDeleteCourseEnd);
}

void ClassCourseListFormEx::BuildForm() {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 17, 0, 14);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(20, 0, 15, 0);
  tab_group_ = new QButtonGroup(this);
  tab_group_->setExclusive(true);
  for (size_t i = 0; i < std::size(kListTabs); ++i) {
    tabs_[i] = new QPushButton(QString::fromUtf8(kListTabs[i].text));
    tabs_[i]->setCheckable(true);
    tabs_[i]->setFixedSize(130, 40);
    tabs_[i]->setObjectName("btn_class_tab");
    tabs_[i]->setCursor(Qt::PointingHandCursor);
    tab_group_->addButton(tabs_[i]);
    top->addWidget(tabs_[i]);
  }
  // Marks the first tab without loading anything; the first request waits for Reload, a tab click
  // or a scroll.
  tabs_[0]->setChecked(true);
  top->addStretch();
  btn_about_ = new QPushButton(QString::fromUtf8("关于班课"));
  btn_about_->setFixedSize(94, 22);
  btn_about_->setObjectName("btn_about_class");
  btn_about_->setCursor(Qt::PointingHandCursor);
  top->addWidget(btn_about_);
  layout->addLayout(top);

  scroll_area_ = new QScrollArea;
  scroll_area_->setFrameShape(QFrame::NoFrame);
  scroll_area_->setWidgetResizable(true);
  scroll_area_->setObjectName("wid_main_background");
  scroll_area_->verticalScrollBar()->setObjectName("main_bar");
  courses_area_ = new QWidget;
  courses_area_->setObjectName("wid_main_background");
  courses_area_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  courses_area_->setContextMenuPolicy(Qt::NoContextMenu);
  flow_ = new FlowLayout(courses_area_, -1, -1, -1);
  flow_->setContentsMargins(8, 0, 0, 0);
  flow_->SetVerticalSpacing(2);
  scroll_area_->setWidget(courses_area_);
  layout->addWidget(scroll_area_);

  auto* bottom = new QHBoxLayout;
  btn_create_ = new QPushButton(QObject::tr("CLASS_COURSE_LIST_BTN_CREATE_COURSE"));
  btn_create_->setFixedSize(140, 56);
  btn_create_->setObjectName("btn_6");
  btn_create_->setStyleSheet("QPushButton{font-size:15px}");
  btn_create_->setCursor(Qt::PointingHandCursor);
  bottom->addStretch();
  bottom->addWidget(btn_create_);
  bottom->addStretch();
  layout->addLayout(bottom);

  blank_page_ = new CommonBlankPage(QObject::tr("CLASS_COURSE_LIST_BLANK_LB_NOTE_").toStdU16String(),
                                    QObject::tr("CLASS_COURSE_LIST_BLANK_BTN_NOTE_").toStdU16String(),
                                    scroll_area_);
  blank_page_->SetButtonObjectName("btn_6");
  blank_page_->SetButtonVisible(true);
  blank_page_->hide();

  qrcode_box_ = new ClassCourseQrcodeBox(this);
  // As a tool window the box is top-level despite its parent, so it is moved in screen
  // coordinates.
  qrcode_box_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

QPushButton* ClassCourseListFormEx::TabButton(int status) const {
  for (size_t i = 0; i < std::size(kListTabs); ++i) {
    if (kListTabs[i].status == status) {
      return tabs_[i];
    }
  }
  return nullptr;
}

std::vector<BaseCourseItem*> ClassCourseListFormEx::Cards() const {
  std::vector<BaseCourseItem*> cards;
  for (int i = 0; i < flow_->count(); ++i) {
    // Widgets that aren't course cards are passed over.
    if (auto* card = qobject_cast<BaseCourseItem*>(flow_->itemAt(i)->widget())) {
      cards.push_back(card);
    }
  }
  return cards;
}

void ClassCourseListFormEx::ShowLoading(bool show) {
  if (MainWindow* window = GetMainWindow()) {
    window->ShowLoadingPage(show);
  }
}

void ClassCourseListFormEx::RequestCourses() {
  // One request at a time. Scrolling can report the end repeatedly while a page is on its way, and
  // asking again would bring the same page twice.
  if (busy_) {
    return;
  }
  busy_ = true;
  ShowLoading(true);
  ClassCourseManager::GetInstance()->GetClassCourseList(status_, page_, kPageSize);
}

void ClassCourseListFormEx::ClearCourses() {
  while (QLayoutItem* item = flow_->takeAt(0)) {
    // The layout item and its widget are separate objects: the item is deleted here, the widget
    // later by the event loop.
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

void ClassCourseListFormEx::Reload(int status) {
  if (QPushButton* tab = TabButton(status)) {
    // setChecked doesn't emit clicked, so the tab's slot stays out of it and SwitchTab is called
    // once, below.
    tab->setChecked(true);
  }
  SwitchTab(status);
}

void ClassCourseListFormEx::SwitchTab(int status) {
  status_ = status;
  ClearCourses();
  page_ = 1;
  // Read before RequestCourses, which sets busy_ itself; afterwards the new request would be
  // marked stale. If one is already out, the call below does nothing and the request for this tab
  // is made when the old answer arrives.
  outstanding_stale_ = busy_;
  RequestCourses();
}

void ClassCourseListFormEx::SlotGetEndClassCourseList() { SwitchTab(2); }

void ClassCourseListFormEx::SlotGetGoingClassCourseList() { SwitchTab(1); }

void ClassCourseListFormEx::SlotGetWaitingClassCourseList() { SwitchTab(0); }

void ClassCourseListFormEx::SlotLoadMoreCourses(int value) {
  // The scroll bar has reached its end. page_ already names the page due, since it moves on when a
  // page with courses arrives.
  if (value >= scroll_area_->verticalScrollBar()->maximum()) {
    RequestCourses();
  }
}

void ClassCourseListFormEx::SlotGetClassCourseListEnd(int status, int code,
                                                      std::u16string message,
                                                      const ClassCourseDetailInfoVec& courses) {
  busy_ = false;
  ShowLoading(false);
  // Comparing statuses isn't enough. If page 3 of status 1 is out and the same tab is reloaded,
  // its answer still matches status_ but would be added as the first page. It is dropped and page
  // 1 is asked for instead.
  if (outstanding_stale_) {
    outstanding_stale_ = false;
    RequestCourses();
    return;
  }
  // Cards of another status must not land under this tab, nor move its page count.
  if (status != status_) {
    return;
  }
  // page_ stays put after a failure, so the next scroll to the end asks for the same page again.
  if (code != 0) {
    ShowTimedMsgBox(message, u"提示", 3);
  } else if (courses.empty() && page_ == 1) {
    // Nothing on page 1 means the tab is empty; an empty later page just ends the list and leaves
    // the cards as they are.
    ShowBlankPage(true);
  } else if (!courses.empty()) {
    // After a first page with courses, page_ is 2 and the next scroll to the end asks for page 2.
    ++page_;
    ShowBlankPage(false);
    for (const ClassCourseDetailInfo& course : courses) {
      AppendCard(course);
    }
  }
}

void ClassCourseListFormEx::AppendCard(const ClassCourseDetailInfo& course) {
  BaseCourseItem* card = nullptr;
  if (status_ == 1 || status_ == 0) {
    // The cast gives both branches one type; pointers to the two sibling classes have no common
    // type for the conditional to take.
    InviteCourseItem* invite = status_ == 1 ? static_cast<InviteCourseItem*>(new GoingCourseItem)
                                            : new WaitingCourseItem;
    connect(invite, &InviteCourseItem::SignalShowQrcode, this,
            &ClassCourseListFormEx::SlotShowQrcode);
    card = invite;
  } else {
    auto* ended = new EndCourseItem;
    connect(ended, &EndCourseItem::SignalDeleteCourse, this,
            &ClassCourseListFormEx::SlotDeleteCourse);
    card = ended;
  }
  // The kind of card follows the tab, not the course's own data, so the status check in the list's
  // slot has to come before this.
  card->SetCourseInfo(course);
  flow_->addWidget(card);
  // Passed on signal to signal, with the course id the detail is opened by.
  connect(card, &BaseCourseItem::SignalItemClicked, this,
          &ClassCourseListFormEx::SignalShowClassDetail);
}

void ClassCourseListFormEx::ShowBlankPage(bool show) {
  const std::u16string text = ListBlankText(status_);
  if (!text.empty()) {
    blank_page_->SetText(text);
  }
  // Sized at each call, because the scroll area may have changed since the last one.
  blank_page_->setFixedSize(scroll_area_->size());
  blank_page_->setVisible(show);
  // The blank page has a create button that leads to the same slot, so the one at the bottom gives
  // way to it.
  btn_create_->setVisible(!show);
}

// Both create buttons end here, and the wizard is asked for at once, with no condition looked up
// first.
void ClassCourseListFormEx::SlotGetCreateCondition() { emit SignalCreateClassCourse(); }

void ClassCourseListFormEx::SlotShowAboutClassCourse() {
  ServiceAgreementFormEx::ShowServiceAgreement(GetLiteralTextW("about_class"),
                                               ClassCourseManager::GetInstance()->GetAboutClassUrl());
}

void ClassCourseListFormEx::SlotShowQrcode(std::string courseId, QPoint globalPos) {
  // Works as a slot of a card's signal: a direct call has no sender and returns without showing
  // the box.
  if (qobject_cast<QWidget*>(sender()) == nullptr || qrcode_box_ == nullptr) {
    return;
  }
  // Centres the box on the point.
  const int x = globalPos.x() - qrcode_box_->width() / 2;
  // The box opens downwards while its bottom stays over 20 pixels clear of the screen's. For a box
  // 260 high on a screen 1080 high, a point at y 300 gives 554, less than 1060, so it goes below
  // at 294; a point at 900 gives 1154, so it goes above at 624.
  const bool below =
      globalPos.y() - 6 + qrcode_box_->height() < PrimaryScreenSize().height() - 20;
  const int y = below ? globalPos.y() - 6 : globalPos.y() - qrcode_box_->height() - 16;
  qrcode_box_->move(x, y);
  // The box is told which side it is on as well as the course.
  qrcode_box_->ShowQrcode(courseId, below);
}

void ClassCourseListFormEx::SlotDeleteCourse(std::string courseId) {
  // The card stays until the manager reports success to SlotDeleteCourseEnd.
  ClassCourseManager::GetInstance()->DeleteCourseSeries(courseId);
}

void ClassCourseListFormEx::SlotDeleteCourseEnd(int code, std::u16string message,
                                                std::string courseId) {
  if (code != 0) {
    ShowTimedMsgBox(message, u"提示", 3);
    return;
  }
  for (int i = 0; i < flow_->count(); ++i) {
    auto* card = qobject_cast<EndCourseItem*>(flow_->itemAt(i)->widget());
    // If the tab was switched meanwhile, no ended card matches and nothing is removed.
    if (card != nullptr && card->GetCourseId() == courseId) {
      // Deletes just the layout item; the card is still valid for the next two lines. Taking it
      // out shifts the later indexes, which is harmless because the loop ends here.
      delete flow_->takeAt(i);
      card->hide();
      // Deferred, since a plain delete could destroy the card while one of its own signals is
      // still being handled.
      card->deleteLater();
      return;
    }
  }
}
