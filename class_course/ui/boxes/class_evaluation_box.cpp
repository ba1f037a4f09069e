/*
 * Shows a lesson's evaluations as a scrolling column of cards, loaded page by page through
 * ClassCourseManager. ShowEvaluation sets the lesson and page 1 and sends the first request;
 * reaching the end of the scroll bar sends later ones. Answers come back by signal to
 * SlotGetAppraiseEnd, which drops those that do not fit and turns the rest into cards. The flag
 * requested_ and the number page_ tie the two halves together: a request raises the flag, an
 * accepted answer lowers it, and a page with entries moves the number on.
 */
#include "class_course/ui/boxes/class_evaluation_box.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "class_course/class_course_manager.h"
#include "class_course/ui/boxes/box_cover.h"
#include "class_course/ui/boxes/class_appraise_item.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/widget_factory.h"

ClassEvaluationBox::ClassEvaluationBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ClassEvaluationBoxUi"));
  FillWhite(this);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 2, 0);
  btn_close_ = AddBoxTitleBar(this, column, QStringLiteral("查看评价"));

  scroll_area_ = new QScrollArea(this);
  scroll_area_->setFrameShape(QFrame::NoFrame);
  scroll_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_area_->setWidgetResizable(true);
  scroll_area_->verticalScrollBar()->setObjectName(QStringLiteral("main_bar"));
  // Created without a parent because setWidget below makes the scroll area its owner.
  auto* contents = new QWidget;
  contents->setObjectName(QStringLiteral("wid_5"));
  auto* contents_column = new QVBoxLayout(contents);
  contents_column->setContentsMargins(0, 0, 0, 0);
  fr_appraise_ = new QFrame(contents);
  contents_column->addWidget(fr_appraise_);
  item_layout_ = new FlowLayout(fr_appraise_, -1, -1, -1);
  item_layout_->setContentsMargins(0, 11, 0, 0);
  item_layout_->SetVerticalSpacing(0);
  scroll_area_->setWidget(contents);
  column->addWidget(scroll_area_);

  // The label is a child of the card frame but is in no layout, so it is placed by hand. Its
  // centre is at 195 + 28 = 223, close to the middle of the 450 pixel box.
  lb_empty_ = MakeLabel(QStringLiteral("lb_text_305"), fr_appraise_, QSize(56, 20),
                        QStringLiteral("暂无评价"));
  lb_empty_->move(195, 190);
  setFixedSize(kWidth, kHeight);

  connect(btn_close_, &QPushButton::clicked, this, &ClassEvaluationBox::SlotClose);
  connect(scroll_area_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &ClassEvaluationBox::SlotLoadMoreAppraise);
  // The manager is shared, so this signal also brings answers to requests made elsewhere; the slot
  // has to sort them out.
  connect(ClassCourseManager::GetInstance(), &ClassCourseManager::SignalGetAppraiseEnd, this,
          &ClassEvaluationBox::SlotGetAppraiseEnd);
}

// The cover comes first because it also yields the window that becomes the box's parent. The box
// deletes itself when closed, so a caller must not use the returned pointer after that.
ClassEvaluationBox* ClassEvaluationBox::Open(const std::string& courseId,
                                             const std::string& lessonId) {
  MainWindow* window = ShowMainWindowCover(BoxCover::kDark);
  if (window == nullptr) {
    return nullptr;
  }
  auto* box = new ClassEvaluationBox(window);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->ShowEvaluation(courseId, lessonId);
  ShowBoxCentred(box, window);
  return box;
}

// Cards already shown stay until page 1 of the new lesson arrives, when SlotGetAppraiseEnd clears
// them.
void ClassEvaluationBox::ShowEvaluation(const std::string& courseId, const std::string& lessonId) {
  page_ = 1;
  course_id_ = courseId;
  lesson_id_ = lessonId;
  // A page still on its way belongs to what was shown before.
  requested_ = false;
  RequestAppraise();
}

void ClassEvaluationBox::RequestAppraise() {
  if (requested_) {
    return;
  }
  // Raised before the call, so that an answer delivered during the call itself would still be
  // accepted.
  requested_ = true;
  ClassCourseManager::GetInstance()->GetAppraise(lesson_id_, page_, kPageSize, 0);
}

void ClassEvaluationBox::ClearItems() {
  // Items() returns a copy of the list, so cards can leave the frame while the loop runs.
  for (ClassAppraiseItem* item : Items()) {
    item_layout_->removeWidget(item);
    // Out of the frame at once, so that it no longer counts as a card.
    item->setParent(nullptr);
    item->deleteLater();
  }
}

std::vector<ClassAppraiseItem*> ClassEvaluationBox::Items() const {
  // The frame's children are the record of which cards exist; no separate list has to be kept in
  // step.
  const QList<ClassAppraiseItem*> found = fr_appraise_->findChildren<ClassAppraiseItem*>();
  return std::vector<ClassAppraiseItem*>(found.begin(), found.end());
}

void ClassEvaluationBox::SlotClose() {
  // Must name the same kind of cover that Open put up.
  HideMainWindowCover(BoxCover::kDark);
  close();
}

void ClassEvaluationBox::SlotLoadMoreAppraise(int value) {
  // With a maximum of 300, a value of 299 does nothing and 300 asks for the next page.
  if (value < scroll_area_->verticalScrollBar()->maximum()) {
    return;
  }
  RequestAppraise();
}

void ClassEvaluationBox::SlotGetAppraiseEnd(int code, std::u16string msg, std::string lessonId,
                                            int page, const BaseEvaluationInfo& info) {
  // Only the page this box waits for: answers of an earlier box or an earlier
  // lesson are not its own.
  if (!requested_ || lessonId != lesson_id_ || page != page_) {
    return;
  }
  // Lowered for failures too. As page_ is unchanged then, scrolling to the end again asks for the
  // same page.
  requested_ = false;
  if (code != 0) {
    ShowTimedMsgBox(msg, u"提示", 3);
    return;
  }
  if (page_ == 1) {
    ClearItems();
  }
  // An empty first page brings up the notice. An empty later page means the end of the list: cards
  // and page_ stay as they are.
  if (info.courseAppraiseList.empty()) {
    if (page_ == 1) {
      ShowEmptyPage(true);
    }
    return;
  }
  ShowEmptyPage(false);
  // Moved on before the cards go in, so a request set off from here on asks for the next page:
  // after page 1, page 2.
  ++page_;
  for (const EvaluationInfo& entry : info.courseAppraiseList) {
    AddNewItem(entry);
  }
}

void ClassEvaluationBox::AddNewItem(const EvaluationInfo& info) {
  auto* item = new ClassAppraiseItem;
  item->SetAppraiseInfo(info);
  // Adding the card to the layout also makes it a child of the frame, which Items() and
  // ClearItems() depend on.
  item_layout_->addWidget(item);
}

void ClassEvaluationBox::ShowEmptyPage(bool b_show) { lb_empty_->setVisible(b_show); }
