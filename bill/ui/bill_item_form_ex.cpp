/*
 * Shows one bill as five columns placed by hand. SetBillItemInfo can be called again and again on
 * the same row while the list scrolls, so it sets everything that depends on the bill, including
 * colors and visibility. It keeps a copy of the bill, from which a click on the details button
 * picks the window to open.
 */
#include "bill/ui/bill_item_form_ex.h"

#include <QLabel>
#include <QPushButton>

#include "bill/ui/bill_texts.h"
#include "bill/ui/bill_windows.h"
#include "foundation/widgets/text_measure.h"
#include "ui_kit/style_refresh.h"

namespace {

// The course type decides three things here: the order of the name's parts, whether the details
// button shows, and which window it opens.
constexpr char kClassCourse[] = "class-course";
constexpr char kOnlineCourse[] = "online-course";

// Picks the style sheet name for the status text; codes other than 0, 1 and 2 share the default
// look.
QString StatusObjectName(int status_code) {
  switch (status_code) {
    case 0:
      return "lb_text_412";
    case 1:
      return "lb_text_413";
    case 2:
      return "lb_text_4";
    default:
      return "lb_text_3";
  }
}

}  // namespace

BillItemFormEx::BillItemFormEx(QWidget* parent)
    : QWidget(parent),
      lb_time_(BillTexts::PlainLabel(this, "lb_text_4")),
      lb_money_(BillTexts::PlainLabel(this, "lb_text_7")),
      lb_name_(BillTexts::PlainLabel(this, "lb_text_3")),
      lb_status_(BillTexts::PlainLabel(this, "lb_text_3")),
      btn_details_(new QPushButton(this)),
      lb_null_(new QLabel(this)) {
  lb_name_->setText(QObject::tr("BILL_ITEM_LB_NAME"));
  lb_money_->setText(QObject::tr("BILL_ITEM_LB_MONEY"));
  lb_status_->setText(QObject::tr("BILL_ITEM_LB_STATUS"));
  lb_time_->setText(QObject::tr("BILL_ITEM_LB_TIME"));
  btn_details_->setText(QObject::tr("BILL_ITEM_BTN_DETAILS"));
  btn_details_->setObjectName("btn_text_15");
  setFixedHeight(kHeight);
  btn_details_->setCursor(Qt::PointingHandCursor);
  btn_details_->hide();
  lb_name_->setMaximumWidth(kNameWidth);
  lb_status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(btn_details_, &QPushButton::clicked, this, &BillItemFormEx::SlotShowDetailBill);
}

bool BillItemFormEx::HasBillWindow(const std::string& course_type) {
  return course_type == kClassCourse || course_type == kOnlineCourse;
}

void BillItemFormEx::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceColumns();
}

void BillItemFormEx::PlaceColumns() {
  // Columns in the header's proportions, placed by hand: a layout would measure
  // every label's text again each time a row is refilled while scrolling.
  constexpr int kLeft = 22;
  constexpr int kRight = 32;
  constexpr int kSpacing = 6;
  constexpr int kStretches[] = {7, 5, 8, 4, 2};
  QWidget* const columns[] = {lb_time_, lb_money_, lb_name_, lb_status_, btn_details_};
  // The factors add up to 26. A row 778 wide has 778 - 22 - 32 - 24 = 700 to share, giving columns
  // of 188, 134, 215, 107 and 53 at x = 22, 216, 356, 577 and 690. Integer division leaves up to a
  // few pixels unused on the right.
  const int room = width() - kLeft - kRight - kSpacing * 4;
  int x = kLeft;
  for (int i = 0; i < 5; ++i) {
    const int column = room * kStretches[i] / 26;
    // The button keeps its natural height and is centered; the labels take the full height and
    // center their own text.
    const int tall = i == 4 ? btn_details_->sizeHint().height() : height();
    columns[i]->setGeometry(x, (height() - tall) / 2, column, tall);
    x += column + kSpacing;
  }
  // The empty label lies exactly where the button is, since only one of the two shows at a time.
  lb_null_->setGeometry(btn_details_->geometry());
}

void BillItemFormEx::SetBillItemInfo(const BillDetailInfo& bill) {
  bill_ = bill;
  lb_time_->setText(BillTexts::LocalMinuteText(bill.execTime));
  lb_money_->setText(BillTexts::SignedYuan(bill.amount));
  // An amount of zero takes the same look as a negative one.
  SetObjectNameAndRefresh(lb_money_, bill.amount > 0 ? "lb_text_401" : "lb_text_59");
  // Title "A" and subtitle "B" become "A-B" for a class course and "B-A" for any other type. The
  // result is cut to the 220 pixels that are also the label's maximum width.
  const std::u16string name = bill.courseType == kClassCourse
                                  ? bill.title + u"-" + bill.subTitle
                                  : bill.subTitle + u"-" + bill.title;
  lb_name_->setText(ElideTextToWidth(name, 0, 13, kNameWidth, false));
  SetObjectNameAndRefresh(lb_status_, StatusObjectName(bill.statusCode));
  lb_status_->setText(QString::fromStdU16String(bill.statusDesc));
  // Without the button the bill windows could never be reached.
  const bool has_window = HasBillWindow(bill.courseType);
  btn_details_->setVisible(has_window);
  lb_null_->setVisible(!has_window);
}

// The branches must cover the types HasBillWindow accepts, or a visible button would do nothing.
void BillItemFormEx::SlotShowDetailBill() {
  if (bill_.courseType == kClassCourse) {
    ShowClassCourseBillForm(bill_.recordId);
  } else if (bill_.courseType == kOnlineCourse) {
    ShowOne2OneBillForm(bill_.recordId, bill_.title, bill_.subTitle);
  }
}
