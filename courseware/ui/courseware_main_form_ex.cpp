/*
 * Switches between three content pages with a row of exclusive buttons and records the steps in
 * the shared page history. BuildForm makes the buttons and the empty stack, and the constructor
 * puts a content page into each holder. A click goes through ChangeTab, which pushes a history
 * entry and then calls SwitchToTab to show and load the page; back and forward take an entry and
 * hand it to Restore. Stack index, button order, kTabKinds and PageOfIndex must agree: 0 is PPT, 1
 * error book, 2 video. SwitchToTab polls PPT states while index 0 is shown and stops for the
 * others.
 */
#include "courseware/ui/courseware_main_form_ex.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "courseware/download_courseware_thamnail.h"
#include "courseware/ui/my_courseware_content_widget.h"
#include "foundation/literal_text.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/navigation/stack_widget_manager.h"
#include "ui_kit/style_refresh.h"

namespace {

// Tab index to courseware kind: PPT, error book, video.
constexpr int kTabKinds[] = {3, 1, 2};

// The reverse of kTabKinds: kind 3 gives index 0, kind 1 gives 1 and kind 2 gives 2. An unknown
// kind gives -1, which Restore ignores.
int TabOfKind(int kind) {
  for (int index = 0; index < 3; ++index) {
    if (kTabKinds[index] == kind) {
      return index;
    }
  }
  return -1;
}

}  // namespace

CoursewareMainFormEx::CoursewareMainFormEx(QWidget* parent) : QWidget(parent) {
  DownloadCoursewareThamnail::GetInstance();
  BuildForm();
  btn_courseware_->setText(QObject::tr("COURSEWARE_MAIN_BTN_COURSEWARE"));
  btn_errorbook_->setText(QObject::tr("COURSEWARE_MAIN_BTN_ERRORBOOK"));
  btn_videos_->setText(GetLiteralText("vedio_teach"));
  tab_group_ = new QButtonGroup(this);
  tab_group_->setExclusive(true);
  // The buttons join the group in tab order because SwitchToTab looks them up by position in
  // buttons().
  for (QPushButton* button : {btn_courseware_, btn_errorbook_, btn_videos_}) {
    button->setCheckable(true);
    tab_group_->addButton(button);
    SetObjectNameAndRefresh(button, "btn_class_tab");
    button->setFixedSize(96, 28);
    button->setCursor(Qt::PointingHandCursor);
  }
  // Pairs each holder with its kind and with the address of the member that keeps the page, so one
  // loop can fill three members. The rows may stand in any order, but each widget index must match
  // its kind in kTabKinds.
  const struct {
    QWidget* holder;
    int kind;
    MyCoursewareContentWidget** page;
  } pages[] = {{stacked_widget_->widget(1), 1, &error_book_page_},
               {stacked_widget_->widget(2), 2, &video_page_},
               {stacked_widget_->widget(0), 3, &ppt_page_}};
  for (const auto& entry : pages) {
    auto* layout = new QVBoxLayout(entry.holder);
    layout->setContentsMargins(0, 0, 0, 0);
    *entry.page = new MyCoursewareContentWidget(entry.kind, entry.holder);
    layout->addWidget(*entry.page);
  }
  setAutoFillBackground(true);
  // clicked is not emitted by setChecked, so the setChecked calls in SwitchToTab and
  // TurnToErrorBookPage do not run these slots and add no history entry.
  connect(btn_courseware_, &QPushButton::clicked, this, &CoursewareMainFormEx::SlotChangePPTButton);
  connect(btn_errorbook_, &QPushButton::clicked, this,
          &CoursewareMainFormEx::SlotChangeErrornoteButton);
  connect(btn_videos_, &QPushButton::clicked, this, &CoursewareMainFormEx::SlotChangeVideoButton);
}

void CoursewareMainFormEx::BuildForm() {
  setObjectName("CoursewareMainForm");
  setWindowTitle("Form");
  auto* main_layout = new QVBoxLayout(this);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 10, 0, 0);
  auto* tab_row = new QHBoxLayout;
  tab_row->setSpacing(0);
  tab_row->setContentsMargins(30, 10, 30, 17);
  tab_row->addStretch(1);
  btn_courseware_ = new QPushButton(this);
  btn_errorbook_ = new QPushButton(this);
  btn_videos_ = new QPushButton(this);
  tab_row->addWidget(btn_courseware_);
  tab_row->addWidget(btn_errorbook_);
  tab_row->addWidget(btn_videos_);
  tab_row->addStretch(1);
  main_layout->addLayout(tab_row);
  stacked_widget_ = new QStackedWidget(this);
  stacked_widget_->setObjectName("stackedWidget");
  stacked_widget_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  for (const char* name : {"wid_ppts_courseware", "wid_error_courseware", "wid_video_courseware"}) {
    auto* holder = new QWidget(stacked_widget_);
    holder->setObjectName(name);
    stacked_widget_->addWidget(holder);
  }
  // The stack starts on the PPT holder with nothing loaded. A click on the PPT tab then returns
  // early in ChangeTab, so the first load of that page has to come through ShowPPTTab.
  stacked_widget_->setCurrentIndex(0);
  main_layout->addWidget(stacked_widget_, 1);
}

MyCoursewareContentWidget* CoursewareMainFormEx::PageOfIndex(int index) const {
  switch (index) {
    case 0:
      return ppt_page_;
    case 1:
      return error_book_page_;
    case 2:
      return video_page_;
    default:
      return nullptr;
  }
}

int CoursewareMainFormEx::GetCurrentType() const {
  const int index = stacked_widget_->currentIndex();
  return index >= 0 && index < 3 ? kTabKinds[index] : 0;
}

int CoursewareMainFormEx::GetCurrentFolderId() const {
  MyCoursewareContentWidget* page = PageOfIndex(stacked_widget_->currentIndex());
  return page != nullptr ? page->GetCurrentFolderId() : 0;
}

void CoursewareMainFormEx::SwitchToTab(int index, int force) {
  MyCoursewareContentWidget* page = PageOfIndex(index);
  if (page == nullptr) {
    return;
  }
  tab_group_->buttons().at(index)->setChecked(true);
  stacked_widget_->setCurrentIndex(index);
  page->LoadFoldersOnce(0);
  page->LoadFiles(0, force);
  if (index == 0) {
    ppt_page_->StartPPTStatePolling();
  } else {
    ppt_page_->StopPPTStatePolling();
  }
}

// The folder id and the kind come back as value1 and value2 in GoBackward and GoForward, so their
// order here must match the arguments of Restore.
void CoursewareMainFormEx::PushHistory(int folder_id, int kind) {
  StackWidgetManager::GetInstance()->PushPage({kPageCourseware, -1, folder_id, kind});
  if (MainWindow* window = GetMainWindow()) {
    window->UpdateNavigationButtons();
  }
}

void CoursewareMainFormEx::ChangeTab(int index) {
  if (stacked_widget_->currentIndex() == index) {
    return;
  }
  // The entry describes the tab being opened, not the one being left: a click on the video tab
  // records the video page's folder with kind 2.
  PushHistory(PageOfIndex(index)->GetCurrentFolderId(), kTabKinds[index]);
  SwitchToTab(index, -1);
}

void CoursewareMainFormEx::SlotChangePPTButton() { ChangeTab(0); }

void CoursewareMainFormEx::SlotChangeErrornoteButton() { ChangeTab(1); }

void CoursewareMainFormEx::SlotChangeVideoButton() { ChangeTab(2); }

void CoursewareMainFormEx::ShowPPTTab() { SwitchToTab(0, -1); }

// Replays a history entry. Neither branch calls PushHistory, so stepping back and forward through
// this form does not record new steps of its own.
void CoursewareMainFormEx::Restore(int folder_id, int kind) {
  const int index = TabOfKind(kind);
  if (index < 0) {
    return;
  }
  if (stacked_widget_->currentIndex() != index) {
    SwitchToTab(index, -1);
  } else {
    PageOfIndex(index)->OpenFolder(folder_id);
  }
}

void CoursewareMainFormEx::GoBackward() {
  const PageHistoryEntry entry = StackWidgetManager::GetInstance()->GoBackward();
  if (!entry.IsNone()) {
    Restore(entry.value1, entry.value2);
  }
}

void CoursewareMainFormEx::GoForward() {
  const PageHistoryEntry entry = StackWidgetManager::GetInstance()->GoForward();
  if (!entry.IsNone()) {
    Restore(entry.value1, entry.value2);
  }
}

// Unlike ChangeTab, this has no early return: it loads with force 1 instead of -1 and pushes a
// history entry even when the error book tab is already shown.
void CoursewareMainFormEx::TurnToErrorBookPage() {
  btn_errorbook_->setChecked(true);
  error_book_page_->LoadFoldersOnce(0);
  error_book_page_->LoadFiles(0, 1);
  stacked_widget_->setCurrentIndex(1);
  ppt_page_->StopPPTStatePolling();
  PushHistory(error_book_page_->GetCurrentFolderId(), 1);
}

void CoursewareMainFormEx::CancelPendingRequests() { ppt_page_->StopPPTStatePolling(); }

void CoursewareMainFormEx::SetBackgroundStyle(const QString& object_name) {
  setObjectName(object_name);
}
