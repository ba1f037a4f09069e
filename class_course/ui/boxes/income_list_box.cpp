/*
 * Shows what a course has earned: the totals at the top and one row for each paid lesson below, in
 * one scroll area. ShowIncomeList blanks the totals, notes the course in waiting_course_id_ and
 * asks ClassCourseManager for the details. The answer arrives by signal in SlotGetIncomeDetailEnd,
 * which accepts it if it is for the noted course, then empties the note so that a repeated answer
 * is dropped. Unlike a paged list, everything comes in a single answer.
 */
#include "class_course/ui/boxes/income_list_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "class_course/class_course_manager.h"
#include "class_course/ui/boxes/box_cover.h"
#include "class_course/ui/boxes/class_income_item.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/widget_factory.h"

namespace {

// A caption on the left and its amount on the right.
QHBoxLayout* IncomeLine(QLabel* caption, QLabel* amount, const QMargins& margins) {
  // The line has no parent yet; the caller must add it to a layout, which then owns it. It can
  // still be extended, as the constructor does with the unit label.
  auto* line = new QHBoxLayout;
  line->setContentsMargins(margins);
  line->addWidget(caption);
  line->addStretch();
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line->addWidget(amount);
  return line;
}

QLabel* IncomeSeparator(QWidget* parent) {
  return MakeLabel(QStringLiteral("lb_seprator_dotted_3"), parent, QSize(0, 2));
}

}  // namespace

IncomeListBox::IncomeListBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("IncomeListBoxUi"));
  FillWhite(this);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  btn_close_ = AddBoxTitleBar(this, column, QStringLiteral("收入明细"));

  auto* scroll_area = new QScrollArea(this);
  scroll_area->setFrameShape(QFrame::NoFrame);
  scroll_area->setWidgetResizable(true);
  // Rows are as wide as the box allows; they never scroll sideways.
  scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Has no parent here; setWidget at the end of the layout work hands it to the scroll area.
  auto* contents = new QWidget;
  auto* contents_column = new QVBoxLayout(contents);
  contents_column->setContentsMargins(0, 0, 0, 0);
  auto* fr_main = new QFrame(contents);
  fr_main->setObjectName(QStringLiteral("fr_3"));
  contents_column->addWidget(fr_main);
  auto* main_column = new QVBoxLayout(fr_main);
  main_column->setContentsMargins(0, 0, 0, 0);
  main_column->setSpacing(0);

  lb_real_income_ = MakeLabel(QStringLiteral("lb_text_328"), fr_main);
  auto* real_line = IncomeLine(
      MakeLabel(QStringLiteral("lb_text_327"), fr_main, QSize(), QStringLiteral("实际已入账")),
      lb_real_income_, QMargins(28, 9, 28, 10));
  // The unit is a label of its own here, so the amount's text is set without it. The two amounts
  // in the frame below carry the unit in their own text.
  QLabel* unit = MakeLabel(QStringLiteral("lb_text_330"), fr_main, QSize(), QStringLiteral("元"));
  unit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  real_line->addWidget(unit);
  main_column->addLayout(real_line);

  auto* frame = new QFrame(fr_main);
  frame->setObjectName(QStringLiteral("frame"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFixedHeight(88);
  auto* frame_column = new QVBoxLayout(frame);
  frame_column->setContentsMargins(28, 0, 28, 0);
  frame_column->setSpacing(0);
  frame_column->addWidget(IncomeSeparator(frame));
  lb_income_ = MakeLabel(QStringLiteral("lb_text_364"), frame);
  frame_column->addLayout(IncomeLine(
      MakeLabel(QStringLiteral("lb_text_367"), frame, QSize(), QStringLiteral("课程实际总收入")),
      lb_income_, QMargins(0, 16, 0, 0)));
  lb_service_ = MakeLabel(QStringLiteral("lb_text_364"), frame);
  frame_column->addLayout(IncomeLine(
      MakeLabel(QStringLiteral("lb_text_367"), frame, QSize(), QStringLiteral("平台技术服务费")),
      lb_service_, QMargins(0, 0, 0, 15)));
  frame_column->addWidget(IncomeSeparator(frame));
  main_column->addWidget(frame);

  auto* count_line = new QHBoxLayout;
  count_line->setContentsMargins(28, 14, 28, 8);
  lb_buy_count_ = MakeLabel(QStringLiteral("lb_text_367"), fr_main);
  count_line->addWidget(lb_buy_count_);
  main_column->addLayout(count_line);

  // The rows get a widget to themselves: it is the parent that Items() searches.
  wid_income_list_ = new QWidget(fr_main);
  item_layout_ = new FlowLayout(wid_income_list_, -1, -1, -1);
  item_layout_->setContentsMargins(28, 0, 28, 0);
  item_layout_->SetVerticalSpacing(0);
  main_column->addWidget(wid_income_list_);
  // Takes up the spare height when there are few rows, so the totals and rows stay together at the
  // top.
  main_column->addStretch();
  scroll_area->setWidget(contents);
  column->addWidget(scroll_area);
  setFixedSize(kWidth, kHeight);

  connect(btn_close_, &QPushButton::clicked, this, &IncomeListBox::SlotClose);
  // The manager is shared by all boxes, so answers for other courses arrive here too and are
  // filtered in the slot.
  connect(ClassCourseManager::GetInstance(), &ClassCourseManager::SignalGetIncomeDetailEnd, this,
          &IncomeListBox::SlotGetIncomeDetailEnd);
}

// Sends the request before the box is placed. The box deletes itself on closing, so the returned
// pointer is good only until then.
IncomeListBox* IncomeListBox::Open(const std::string& classCourseId) {
  MainWindow* window = ShowMainWindowCover(BoxCover::kDark);
  if (window == nullptr) {
    return nullptr;
  }
  auto* box = new IncomeListBox(window);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->ShowIncomeList(classCourseId);
  ShowBoxCentred(box, window);
  return box;
}

void IncomeListBox::ShowIncomeList(const std::string& classCourseId) {
  ResetTexts();
  // Noted before the request goes out, so that an answer delivered during the call is matched. An
  // empty id counts as waiting for nothing, so its answer would be dropped.
  waiting_course_id_ = classCourseId;
  ClassCourseManager::GetInstance()->GetIncomeDetail(classCourseId);
}

// Blank amounts mean "not known yet", which a shown zero would not. The count line keeps its
// wording and starts at 0.
void IncomeListBox::ResetTexts() {
  lb_real_income_->clear();
  lb_income_->clear();
  lb_service_->clear();
  SetBuyCount(0);
}

void IncomeListBox::SetBuyCount(int count) {
  // The number stands between two literals, so the sentence around it can change without touching
  // this code.
  lb_buy_count_->setText(GetLiteralText("account_detail") + QString::number(count) +
                         GetLiteralText("pay_count"));
}

std::vector<ClassIncomeItem*> IncomeListBox::Items() const {
  // Rows are found by parentage, so whatever the layout has placed in this widget counts, with no
  // second list to maintain.
  const QList<ClassIncomeItem*> found = wid_income_list_->findChildren<ClassIncomeItem*>();
  return std::vector<ClassIncomeItem*>(found.begin(), found.end());
}

void IncomeListBox::SlotClose() {
  // The kind of cover must match the one shown in Open.
  HideMainWindowCover(BoxCover::kDark);
  close();
}

void IncomeListBox::SlotGetIncomeDetailEnd(int code, std::u16string msg, std::string courseId,
                                           const IncomeDetailInfo& info) {
  // One answer per box, for the course it asked for: a late answer of an
  // earlier box never fills it, nor adds the rows twice.
  if (waiting_course_id_.empty() || courseId != waiting_course_id_) {
    return;
  }
  // Emptied before the code is looked at, so a failed answer also ends the wait. The amounts then
  // stay blank until ShowIncomeList is called again.
  waiting_course_id_.clear();
  if (code != 0) {
    ShowTimedMsgBox(msg, u"提示", 3);
    return;
  }
  // 1234.5 becomes "+1234.50" here and "+1234.50元" in the next line, because the unit label
  // already stands beside this amount.
  lb_real_income_->setText(QString::fromStdU16String(FormatWString(u"+%.2f", info.realIncome)));
  lb_income_->setText(QString::fromStdU16String(FormatWString(u"+%.2f元", info.totalPrice)));
  // No fee is 0 - 0, which printf writes as "-0.00".
  const double fee = info.deduction + 0.0;
  // Adding positive zero turns -0.0 into 0.0 and leaves other amounts alone, so a missing fee
  // reads "0.00元". The fee carries no plus sign, unlike the income.
  lb_service_->setText(QString::fromStdU16String(FormatWString(u"%.2f元", fee)));
  SetBuyCount(info.enrollNum);
  for (const IncomeItemInfo& item : info.courseItems) {
    // Created without a parent; addWidget puts the row into the list widget, which then owns it.
    auto* row = new ClassIncomeItem;
    row->SetIncomeInfo(item);
    item_layout_->addWidget(row);
  }
}
