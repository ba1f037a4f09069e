/*
 * Runs the first step of creating a class course: a scrolling form with a next button that opens
 * once everything is filled in. Reset empties the form and asks ClassCourseManager for conditions,
 * grades and discounts; the answers come back as signals and fill the lists. User edits end in
 * UpdateNextButton, which checks the whole form again. The lesson rows share one day of
 * quarter-hour slots, and a pick in one row narrows its neighbours. Pressing next gathers the
 * values into pending_, builds the lessons and hands the result to the manager.
 */
#include "class_course/ui/create_class_course_widget.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QLocale>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QToolButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "class_course/class_course_manager.h"
#include "class_course/class_group_manager.h"
#include "class_course/create_course_rules.h"
#include "class_course/ui/course_start_time_item.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/u_combo_box.h"

namespace {

using CreateCourseRules::WeekMask;

// Checkbox ids follow the weekday numbering 0 Sunday to 6 Saturday; 7 is all.
constexpr int kWholeWeek = 7;
// Indexed by checkbox id, not by display position.
const char* const kWeekdayTexts[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六", "全选"};

UComboBox* FormList(int popup_width) {
  auto* list = new UComboBox;
  list->setFixedHeight(35);
  list->SetPopupOffset(0, 0);
  list->SetPopupHeight(150);
  list->SetPopupWidth(popup_width);
  list->ApplyNormalObjectName();
  return list;
}

QLabel* FormTitle(const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setObjectName("lb_text_323");
  label->setFixedHeight(20);
  return label;
}

// Gives -1 while nothing is chosen, also right after a list was cleared.
int FormValue(const UComboBox* list) {
  return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

}  // namespace

// BuildForm has to run first, because Connect uses the widgets it creates. timeSlots_ is treated
// as a whole day of 96 quarter hours: a time sits at hour * 4 + minute / 15, so 10:30 is slot 42.
CreateClassCourseWidget::CreateClassCourseWidget(QWidget* parent)
    : QWidget(parent), timeSlots_(DayTimeSlots()) {
  BuildForm();
  Connect();
}

void CreateClassCourseWidget::BuildForm() {
  setFixedSize(850, 610);
  setObjectName("wid_1");
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(14, 16, 35, 10);
  auto* scroll = new QScrollArea;
  scroll->setFrameStyle(0);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  content->setObjectName("wid_1");
  auto* form = new QVBoxLayout(content);
  form->setSpacing(23);
  form->setContentsMargins(36, 0, 30, 0);
  scroll->setWidget(content);
  page->addWidget(scroll);

  // Puts a title, its field and its hint into one box, so the small spacing holds inside a group
  // and the form's 23 between groups.
  auto group = [form](std::initializer_list<QWidget*> widgets, int spacing = 3) {
    auto* box = new QVBoxLayout;
    box->setSpacing(spacing);
    for (QWidget* widget : widgets) {
      box->addWidget(widget);
    }
    form->addLayout(box);
  };
  name_ = new QLineEdit;
  name_->setMaxLength(CreateCourseRules::kTitleLength);
  name_->setPlaceholderText(QString::fromUtf8("如：一元二次函数典型题精讲系列之函数"));
  name_tips_ = new QLabel(QString::fromStdU16String(
      FormatWString(GetLiteralTextW("input_more_1"), CreateCourseRules::kTitleLength)));
  auto* name_title = new QLabel(GetLiteralText("classroom_name"));
  name_title->setObjectName("lb_text_323");
  group({name_title, name_, name_tips_});

  count_ = new QLineEdit;
  // The validator keeps the input numeric and short enough for toInt(); the limit of kMaxLessons
  // is applied in SlotWordLimit.
  count_->setValidator(new QIntValidator(1, 99999999, count_));
  group({FormTitle("课时总数"), count_});

  price_ = FormList(270);
  real_income_ = new QLabel;
  total_income_ = new QLabel;
  service_charge_ = new QLabel;
  for (QLabel* label : {real_income_, total_income_, service_charge_}) {
    label->setObjectName("lb_text_406");
    label->hide();
  }
  group({FormTitle("单次课程售价（老师收入）"), price_, total_income_, real_income_,
         service_charge_});

  discount_area_ = new QWidget;
  auto* discount_box = new QVBoxLayout(discount_area_);
  discount_box->setContentsMargins(0, 0, 0, 0);
  discount_title_ = new QLabel(QString::fromUtf8("二人拼团优惠折扣"));
  discount_title_->setObjectName("lb_text_404");
  discount_ = FormList(330);
  discount_box->addWidget(discount_title_);
  discount_box->addWidget(discount_);
  // Stays hidden until the conditions allow a discount; from then on UpdateNextButton demands a
  // choice in it.
  discount_area_->hide();
  form->addWidget(discount_area_);

  maximum_ = FormList(330);
  minimum_ = FormList(330);
  grade_ = FormList(330);
  group({FormTitle("最大开课人数（人）"), maximum_});
  group({FormTitle("最小开课人数（人）"), minimum_});
  group({FormTitle("年级"), grade_});

  book_ = new QLineEdit;
  book_->setMaxLength(kBookLength);
  book_->setPlaceholderText(QString::fromUtf8("如：人教版"));
  book_tips_ = new QLabel(
      QString::fromStdU16String(FormatWString(GetLiteralTextW("input_more"), kBookLength)));
  group({FormTitle("教材版本"), book_, book_tips_});

  introduction_ = new QTextEdit;
  introduction_->setFixedHeight(64);
  introduction_->setPlaceholderText(QString::fromUtf8("请填写本次课程的课程定位以及课程介绍等"));
  introduction_tips_ = new QLabel(
      QString::fromStdU16String(FormatWString(GetLiteralTextW("input_more"), kIntroductionLength)));
  group({FormTitle("班课介绍"), introduction_, introduction_tips_});

  per_day_ = FormList(330);
  amount_tips_ = new QLabel(
      QString::fromStdU16String(FormatWString(GetLiteralTextW("classroom_count"), 0)));
  group({FormTitle("请选择每天课时数"), per_day_, amount_tips_});

  auto* date_row = new QWidget;
  auto* date_box = new QHBoxLayout(date_row);
  date_box->setContentsMargins(1, 0, 5, 0);
  start_date_ = new QLineEdit;
  // The field takes no focus and no typing, so a date gets in only through
  // SlotClickedCalendarWidget.
  start_date_->setFocusPolicy(Qt::NoFocus);
  start_date_->setReadOnly(true);
  calendar_button_ = new QPushButton;
  calendar_button_->setFixedSize(24, 24);
  calendar_button_->setObjectName("btn_create_course_calendar");
  calendar_button_->setCursor(Qt::PointingHandCursor);
  date_box->addWidget(start_date_);
  date_box->addWidget(calendar_button_);
  group({FormTitle("请选择班课开始日期"), date_row});

  auto* days = new QWidget;
  auto* grid = new QGridLayout(days);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(18);
  weekdayGroup_ = new QButtonGroup(this);
  // A button group is exclusive by default, which would allow only one weekday.
  weekdayGroup_->setExclusive(false);
  // Shown from Monday on, with Sunday and the whole-week box last, while the ids keep Sunday at 0.
  // The boxes fill two rows of four: Friday, at i = 4, goes to row 1, column 0.
  const int order[] = {1, 2, 3, 4, 5, 6, 0, kWholeWeek};
  for (int i = 0; i < 8; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(kWeekdayTexts[order[i]]));
    box->setObjectName("chb_create_class_course_date");
    weekdayGroup_->addButton(box, order[i]);
    grid->addWidget(box, i / 4, i % 4);
  }
  group({FormTitle("请选择每周上课时间"), days}, 10);

  rows_ = new QVBoxLayout;
  form->addWidget(FormTitle("请选择每天上课时间"));
  form->addLayout(rows_);

  next_ = new QPushButton(QString::fromUtf8("下一步(1/2)"));
  next_->setObjectName("btn_6");
  next_->setFixedSize(140, 56);
  next_->setCursor(Qt::PointingHandCursor);
  next_->setEnabled(false);
  auto* next_row = new QHBoxLayout;
  next_row->addStretch();
  next_row->addWidget(next_);
  next_row->addStretch();
  page->addLayout(next_row);

  // A child of the page itself and in no layout, so it can float above the scrolled form.
  calendar_ = new QCalendarWidget(this);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  calendar_->setFixedSize(335, 276);
  calendar_->move(295, 135);
  DressCalendar();
  calendar_->raise();
  calendar_->hide();
  // Scrolling or pressing elsewhere closes the calendar, as it would a menu.
  content->installEventFilter(this);
  scroll->verticalScrollBar()->installEventFilter(this);
}

void CreateClassCourseWidget::DressCalendar() {
  // Starting from Monday's format leaves the weekend different in colour only.
  QTextCharFormat weekend = calendar_->weekdayTextFormat(Qt::Monday);
  weekend.setForeground(QColor(0xFF, 0x69, 0x00));
  calendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
  calendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
  ApplyShadowEffect(GetBlueShadowEffect(0.5), calendar_);
  const std::pair<const char*, const char*> arrows[] = {
      {"qt_calendar_prevmonth", "res/images/image_common/arrow_left.png"},
      {"qt_calendar_nextmonth", "res/images/image_common/arrow_right.png"}};
  for (const auto& arrow : arrows) {
    // These are the object names Qt gives its own month buttons; if one is not found, its default
    // arrow stays.
    if (auto* button = calendar_->findChild<QToolButton*>(arrow.first)) {
      button->setIcon(QIcon(arrow.second));
      button->setCursor(Qt::PointingHandCursor);
    }
  }
}

// Watches the form content and the vertical scroll bar. The event is passed on after the calendar
// is hidden, so the same wheel turn still scrolls. A press on the content is not matched here; if
// no widget takes it, it travels up to mousePressEvent.
bool CreateClassCourseWidget::eventFilter(QObject* watched, QEvent* event) {
  const bool wheel = event->type() == QEvent::Wheel;
  const bool press = event->type() == QEvent::MouseButtonPress;
  if (wheel || (press && qobject_cast<QScrollBar*>(watched))) {
    calendar_->hide();
  }
  return QWidget::eventFilter(watched, event);
}

void CreateClassCourseWidget::mousePressEvent(QMouseEvent* event) {
  calendar_->hide();
  QWidget::mousePressEvent(event);
}

void CreateClassCourseWidget::wheelEvent(QWheelEvent* event) {
  calendar_->hide();
  QWidget::wheelEvent(event);
}

void CreateClassCourseWidget::Connect() {
  ClassCourseManager* manager = ClassCourseManager::GetInstance();
  // The answers to the requests made in Reset arrive through these three signals.
  connect(manager, &ClassCourseManager::SignalGetSeriesCondition, this,
          &CreateClassCourseWidget::SlotGetSeriesCondition);
  connect(manager, &ClassCourseManager::SignalGetGradeListEnd, this,
          &CreateClassCourseWidget::SlotGetGrade);
  connect(manager, &ClassCourseManager::SignalGetGroupDiscoutEnd, this,
          &CreateClassCourseWidget::SlotGetGroupDiscountEnd);
  connect(introduction_, &QTextEdit::textChanged, this,
          &CreateClassCourseWidget::SlotTextEditChanged);
  connect(calendar_button_, &QPushButton::clicked, this,
          &CreateClassCourseWidget::SlotBtnCalendarClicked);
  // textEdited fires for typing but not for setText(), so SlotWordLimit can correct a field
  // without calling itself.
  for (QLineEdit* edit : {name_, book_, count_, start_date_}) {
    connect(edit, &QLineEdit::textEdited, this, &CreateClassCourseWidget::SlotWordLimit);
  }
  connect(calendar_, &QCalendarWidget::clicked, this,
          &CreateClassCourseWidget::SlotClickedCalendarWidget);
  connect(next_, &QPushButton::clicked, this, &CreateClassCourseWidget::SlotBtnNextClicked);
  // Unlike textEdited, currentIndexChanged also fires for changes made by code, so a refill either
  // blocks the list's signals or lets this slot run.
  for (UComboBox* list : {price_, discount_, maximum_, minimum_, grade_, per_day_}) {
    connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CreateClassCourseWidget::SlotComboBoxIndexChanged);
  }
  // idClicked reports clicks but not setChecked(), so SlotCheckBoxSelected can set other boxes
  // without being called again.
  connect(weekdayGroup_, &QButtonGroup::idClicked, this,
          &CreateClassCourseWidget::SlotCheckBoxSelected);
}

// The cast holds because BuildForm puts only check boxes into the group. The id must be 0 to 7;
// button() gives null for any other.
QCheckBox* CreateClassCourseWidget::WeekdayBox(int id) const {
  return static_cast<QCheckBox*>(weekdayGroup_->button(id));
}

// Gives the rows in layout order, so a row's place in the result equals the index it got in
// AddRows.
std::vector<CourseStartTimeItem*> CreateClassCourseWidget::Rows() const {
  std::vector<CourseStartTimeItem*> rows;
  for (int i = 0; i < rows_->count(); ++i) {
    if (auto* row = qobject_cast<CourseStartTimeItem*>(rows_->itemAt(i)->widget())) {
      rows.push_back(row);
    }
  }
  return rows;
}

// The lists must be emptied before the requests go out, because SlotGetSeriesCondition appends to
// the price, minimum, maximum and per-day lists without clearing them.
void CreateClassCourseWidget::Reset() {
  name_->clear();
  count_->clear();
  for (UComboBox* list : {price_, discount_, maximum_, minimum_, grade_}) {
    list->clear();
  }
  book_->clear();
  introduction_->clear();
  per_day_->clear();
  start_date_->clear();
  // SlotBtnNextClicked reads the date from the calendar and not from the text field, so the
  // selection has to be put back as well.
  calendar_->setSelectedDate(calendar_->minimumDate());
  for (QAbstractButton* box : weekdayGroup_->buttons()) {
    box->setChecked(false);
  }
  // If per_day_ had a choice, clearing it has already removed the rows through
  // SlotCourseAmountChanged, and nothing is left to do here.
  RemoveRows(rows_->count());
  UpdateNextButton();
  ClassCourseManager* manager = ClassCourseManager::GetInstance();
  manager->GetSeriesCondition();
  manager->GetGradeList();
  manager->GetGroupDiscount();
}

void CreateClassCourseWidget::SlotGetSeriesCondition(int code, std::u16string,
                                                     const CourseCondition& condition) {
  if (code != 0) {
    ShowToast(GetLiteralTextW("server_error"), 3);
    return;
  }
  // Stored before the lists are filled, because adding the first price runs
  // SlotCoursePriceChanged, which reads condition_. It is kept even when authorization is refused
  // below.
  condition_ = condition;
  if (!condition.authorization) {
    ShowToast(UTF8ToUTF16(condition.message), 3);
    return;
  }
  // Conditions the form cannot work with fill nothing, so nothing is sent.
  if (!CreateCourseRules::ConditionProblem(condition).empty()) {
    ShowToast(GetLiteralTextW("server_error"), 3);
    return;
  }
  discount_area_->setVisible(condition.discount);
  if (condition.discount) {
    discount_title_->setText(
        QString::fromStdU16String(ClassGroupManager::GetInstance().GetGroupCountText()) +
        GetLiteralText("group_shopping_discount"));
  }
  // The label shows one decimal, while the item data holds the full price used for the income
  // lines and the course. Prices of zero or less are left out; UpdateNextButton would not accept
  // them.
  for (double price : condition.priceList) {
    if (price > 0) {
      price_->addItem(QString::fromStdString(FormatString("%.1lf", price)), price);
    }
  }
  const std::pair<UComboBox*, std::vector<int>> counts[] = {
      {minimum_, CreateCourseRules::OfferedMinimums(condition)},
      {maximum_, condition.maxStuNum}};
  for (const auto& [list, values] : counts) {
    // Without the block, filling minimum_ would run the adjustment of maximum_ while that list is
    // still empty.
    const QSignalBlocker block(list);
    for (int value : values) {
      list->addItem(QString::number(value), value);
    }
    // Prefers 2 for the minimum and 20 for the maximum, then the first value offered, then -1 for
    // an empty list.
    const int preferred = list->findData(list == minimum_ ? 2 : 20, Qt::UserRole,
                                         Qt::MatchExactly);
    list->setCurrentIndex(preferred >= 0 ? preferred : (list->count() > 0 ? 0 : -1));
  }
  const int per_day = std::min(condition.maxEverydayItem, CreateCourseRules::kMaxLessonsADay);
  // Signals are live here: the first item added to the empty list becomes current, which runs
  // SlotCourseAmountChanged and brings the first lesson row.
  for (int i = 1; i <= per_day; ++i) {
    per_day_->addItem(
        QString::fromStdU16String(FormatWString(GetLiteralTextW("lessons_per_day_per"), i)), i);
  }
  // Seconds since the epoch, turned into local dates. The calendar moves a selected date that lies
  // outside the new range into it.
  calendar_->setMinimumDate(QDateTime::fromSecsSinceEpoch(condition.minStartTime).date());
  calendar_->setMaximumDate(QDateTime::fromSecsSinceEpoch(condition.maxStartTime).date());
  UpdateNextButton();
}

void CreateClassCourseWidget::SlotGetGrade(int code, std::u16string msg,
                                           const std::vector<Grade>& vec) {
  if (code != 0) {
    ShowToast(msg, 3);
    return;
  }
  const QSignalBlocker block(grade_);
  grade_->clear();
  // Starts on the first grade and moves to the one whose id equals condition_.defaultGrade. An
  // empty answer leaves -1, which keeps next_ disabled.
  int chosen = vec.empty() ? -1 : 0;
  for (const Grade& grade : vec) {
    if (grade.id == condition_.defaultGrade) {
      chosen = grade_->count();
    }
    grade_->addItem(QString::fromStdU16String(grade.name), QString::fromStdString(grade.id));
  }
  grade_->setCurrentIndex(chosen);
  UpdateNextButton();
}

void CreateClassCourseWidget::SlotGetGroupDiscountEnd(
    int code, std::u16string msg, const std::map<std::string, std::u16string>& map_discounts) {
  if (code != 0) {
    ShowTimedMsgBox(msg, u"提示", 3);
    return;
  }
  const QSignalBlocker block(discount_);
  discount_->clear();
  // Keys that DiscountFits turns down are skipped, so the list may end up empty; its index is then
  // -1, and next_ stays disabled while a discount is required.
  for (const auto& [key, name] : map_discounts) {
    if (CreateCourseRules::DiscountFits(key)) {
      discount_->addItem(QString::fromStdU16String(name), QString::fromStdString(key));
    }
  }
  discount_->setCurrentIndex(discount_->count() > 0 ? 0 : -1);
  UpdateNextButton();
}

void CreateClassCourseWidget::SlotWordLimit(const QString& text) {
  QLineEdit* edit = qobject_cast<QLineEdit*>(sender());
  if (edit == name_) {
    const std::u16string title = text.toStdU16String();
    const int cut = CreateCourseRules::TitleCut(title);
    if (cut < static_cast<int>(title.size())) {
      name_->setText(QString::fromStdU16String(title.substr(0, cut)));
      name_tips_->setText(GetLiteralText("error_sign"));
    }
  } else if (edit == book_) {
    book_tips_->setText(QString::fromStdU16String(
        FormatWString(GetLiteralTextW("create_course_cin_chars"), kBookLength - text.size())));
  } else if (edit == count_) {
    // toInt() gives 0 for an empty text, so deleting the last digit ends in the clearing branch. A
    // number above kMaxLessons is replaced by kMaxLessons.
    const int count = text.toInt();
    if (count > CreateCourseRules::kMaxLessons) {
      count_->setText(QString::number(CreateCourseRules::kMaxLessons));
    } else if (count <= 0) {
      count_->clear();
    }
    // Read back from the field, so the hint shows the corrected number and not the typed one.
    amount_tips_->setText(QString::fromStdU16String(
        FormatWString(GetLiteralTextW("create_course_total_courses"), count_->text().toInt())));
    // The income lines depend on the count as much as on the price, so the price slot is run by
    // hand.
    SlotCoursePriceChanged(price_->currentIndex());
  }
  UpdateNextButton();
}

// Keeps the introduction within kIntroductionLength by cutting the extra characters just before
// the cursor, where typed or pasted text ends, so the text behind it survives. With 5 too many and
// the cursor at 40, characters 35 to 39 go and the cursor returns to 35.
void CreateClassCourseWidget::SlotTextEditChanged() {
  QString text = introduction_->toPlainText();
  if (text.size() > kIntroductionLength) {
    QTextCursor cursor = introduction_->textCursor();
    const int extra = text.size() - kIntroductionLength;
    const int end = cursor.position();
    text.remove(std::max(end - extra, 0), extra);
    // setPlainText() emits textChanged, which would enter this slot again. It also moves the
    // cursor to the start, hence the repositioning below.
    const QSignalBlocker block(introduction_);
    introduction_->setPlainText(text);
    cursor = introduction_->textCursor();
    cursor.setPosition(std::min(std::max(end - extra, 0), static_cast<int>(text.size())));
    introduction_->setTextCursor(cursor);
  }
  introduction_tips_->setText(GetLiteralText("create_course_cin") +
                              QString::number(kIntroductionLength - text.size()) +
                              GetLiteralText("create_course_chinese_chars"));
  UpdateNextButton();
}

// Shows the three income lines only once there is both a lesson count and a price, and hides them
// again when either goes away. The index is not used; the current item is read instead.
void CreateClassCourseWidget::SlotCoursePriceChanged(int) {
  const bool shown = !count_->text().isEmpty() && price_->count() > 0;
  for (QLabel* label : {real_income_, total_income_, service_charge_}) {
    label->setVisible(shown);
  }
  if (!shown) {
    return;
  }
  const CreateCourseRules::IncomeLine line = CreateCourseRules::Income(
      count_->text().toInt(), price_->currentData().toFloat(), condition_.techRatio);
  real_income_->setText(QString::fromStdU16String(
      FormatWString(GetLiteralTextW("tea_actual_income_person"), line.income)));
  total_income_->setText(QString::fromStdU16String(
      FormatWString(GetLiteralTextW("total_price_course_person"), line.total)));
  service_charge_->setText(QString::fromStdU16String(
      FormatWString(GetLiteralTextW("platform_technical_service_fee"), line.fee)));
}

// Clearing a list also arrives here, with FormValue at -1; the conditions on minimum_ and maximum_
// then skip the adjustment of the other list.
void CreateClassCourseWidget::SlotComboBoxIndexChanged(int index) {
  const QObject* list = sender();
  if (list == price_) {
    SlotCoursePriceChanged(index);
  } else if (list == per_day_) {
    SlotCourseAmountChanged(index);
  } else if (list == minimum_ && FormValue(minimum_) >= 0) {
    // A new minimum may no longer go with the chosen maximum, so MaximumFor picks the index to
    // use. If that differs from the current one, this slot runs again for maximum_ and adjusts
    // minimum_ in turn; setting the same index emits nothing, which ends the exchange.
    std::vector<int> values;
    for (int i = 0; i < maximum_->count(); ++i) {
      values.push_back(maximum_->itemData(i).toInt());
    }
    maximum_->setCurrentIndex(CreateCourseRules::MaximumFor(
        values, maximum_->currentIndex(), FormValue(minimum_), condition_.stuNumRatio));
  } else if (list == maximum_ && FormValue(maximum_) >= 0) {
    std::vector<int> values;
    for (int i = 0; i < minimum_->count(); ++i) {
      values.push_back(minimum_->itemData(i).toInt());
    }
    minimum_->setCurrentIndex(CreateCourseRules::MinimumFor(
        values, minimum_->currentIndex(), FormValue(maximum_), condition_.stuNumRatio));
  }
  UpdateNextButton();
}

// Adds or removes rows at the end only, so earlier rows stay in place. Going from 2 to 4 adds two
// rows; no choice counts as 0 and removes them all.
void CreateClassCourseWidget::SlotCourseAmountChanged(int) {
  const int wanted = std::max(FormValue(per_day_), 0);
  const int rows = rows_->count();
  if (wanted > rows) {
    AddRows(wanted - rows);
  } else if (wanted < rows) {
    RemoveRows(rows - wanted);
  }
  UpdateNextButton();
}

// Gives the part of the day a row takes as slot numbers, the second one exclusive. 9:15 to 10:30
// gives 33300 / 900 = 37 and 42 + 1 = 43, so a later row can start at 10:45 at the earliest.
std::pair<int, int> CreateClassCourseWidget::RowRange(const CourseStartTimeItem* row) const {
  // With only an hour chosen, the bound is the first slot after that hour: start hour 9 gives 40,
  // which still leaves 9:45 to the earlier rows.
  const int start = row->GetStartSeconds() >= 0 ? static_cast<int>(row->GetStartSeconds() / 900)
                    : row->GetStartHour() >= 0  ? row->GetStartHour() * 4 + 4
                                                : -1;
  const int end = row->GetEndSeconds() >= 0 ? static_cast<int>(row->GetEndSeconds() / 900) + 1
                  : row->GetEndHour() >= 0  ? row->GetEndHour() * 4 + 4
                                            : -1;
  // A row without any choice takes no room; if one side is missing, the other stands for both.
  if (start < 0 && end < 0) {
    return {0, 0};
  }
  return {start >= 0 ? start : end, end >= 0 ? end : start};
}

void CreateClassCourseWidget::AddRows(int count) {
  const std::vector<CourseStartTimeItem*> rows = Rows();
  // New rows are offered only what follows the last row's choice, or the whole day if it has none.
  // An end of 23:45 gives 95 + 1 = 96, and the offer is empty.
  const int from = rows.empty() ? 0 : RowRange(rows.back()).second;
  const std::vector<TimeSlot> offered(timeSlots_.begin() + std::min(from, 96), timeSlots_.end());
  for (int i = 0; i < count; ++i) {
    // The count before adding is the new row's zero-based index. It stays right because rows come
    // and go only at the end.
    const int index = rows_->count();
    auto* row = new CourseStartTimeItem(
        ToWeakCallback([this](int at, int, int, int, int) { OnRowChanged(at); }));
    rows_->addWidget(row);
    row->Init(index, offered);
  }
}

void CreateClassCourseWidget::RemoveRows(int count) {
  for (int i = 0; i < count && rows_->count() > 0; ++i) {
    // takeAt() hands over the layout item but does not delete the widget, so both are released
    // here. The widget is hidden at once, as deleteLater() waits for the event loop.
    QLayoutItem* item = rows_->takeAt(rows_->count() - 1);
    item->widget()->hide();
    item->widget()->deleteLater();
    delete item;
  }
  const std::vector<CourseStartTimeItem*> rows = Rows();
  // The row that is now last has no later row to limit it, so its offer is widened to the end of
  // the day again, from its own first slot on.
  if (!rows.empty()) {
    const std::vector<TimeSlot> own = rows.back()->GetTimeSlots();
    const int first = own.empty() ? 0 : own.front().hour * 4 + own.front().minute / 15;
    rows.back()->SetTimeSlots(std::vector<TimeSlot>(timeSlots_.begin() + first, timeSlots_.end()));
  }
}

// Passes a pick in one row on to its neighbours. Each direction begins with the nearest row and
// stops after the first one with an hour chosen, since that row already limits those beyond it.
// SetTimeSlots() reports nothing, so this method is not entered again.
void CreateClassCourseWidget::OnRowChanged(int index) {
  const std::vector<CourseStartTimeItem*> rows = Rows();
  if (index < 0 || index >= static_cast<int>(rows.size())) {
    return;
  }
  const auto [start, end] = RowRange(rows[index]);
  // Earlier rows end before this one starts, later rows start after it ends.
  for (int i = index - 1; i >= 0; --i) {
    const std::vector<TimeSlot> own = rows[i]->GetTimeSlots();
    const int first = own.empty() ? 0 : own.front().hour * 4 + own.front().minute / 15;
    // The row keeps its first slot and loses everything from start on. If start has moved before
    // that slot, min() makes the range empty instead of reversed.
    rows[i]->SetTimeSlots(std::vector<TimeSlot>(timeSlots_.begin() + std::min(first, start),
                                                timeSlots_.begin() + start));
    if (rows[i]->GetStartHour() >= 0 || rows[i]->GetEndHour() >= 0) {
      break;
    }
  }
  for (int i = index + 1; i < static_cast<int>(rows.size()); ++i) {
    const std::vector<TimeSlot> own = rows[i]->GetTimeSlots();
    // One past the row's final slot: 23:45 gives 23 * 4 + 3 + 1 = 96. A row with an empty offer
    // has no end of its own and is opened up to the end of the day.
    const int last = own.empty() ? 96 : own.back().hour * 4 + own.back().minute / 15 + 1;
    rows[i]->SetTimeSlots(std::vector<TimeSlot>(timeSlots_.begin() + std::min(end, 96),
                                                timeSlots_.begin() + std::max(last, end)));
    if (rows[i]->GetStartHour() >= 0 || rows[i]->GetEndHour() >= 0) {
      break;
    }
  }
  UpdateNextButton();
}

// The whole-week box hands its own state to the seven days. Unchecking a single day clears it, so
// while it is checked all seven are checked too.
void CreateClassCourseWidget::SlotCheckBoxSelected(int check_box_id) {
  if (check_box_id == kWholeWeek) {
    for (int day = 0; day < kWholeWeek; ++day) {
      WeekdayBox(day)->setChecked(WeekdayBox(kWholeWeek)->isChecked());
    }
  } else if (!WeekdayBox(check_box_id)->isChecked()) {
    WeekdayBox(kWholeWeek)->setChecked(false);
  }
  UpdateNextButton();
}

void CreateClassCourseWidget::SlotBtnCalendarClicked() {
  // mapTo() gives the field's place on the page whatever the scroll position. The calendar opens
  // above it with a gap of 8: a field at y 400 puts it at 400 - 276 - 8 = 116.
  const QPoint field = start_date_->mapTo(this, QPoint(0, 0));
  calendar_->move(field.x() - 1, field.y() - calendar_->height() - 8);
  calendar_->setVisible(!calendar_->isVisible());
  calendar_->raise();
}

// The text serves for display and for the test in UpdateNextButton; the date itself stays in
// calendar_. setText() does not emit textEdited, so the button is updated by hand.
void CreateClassCourseWidget::SlotClickedCalendarWidget(const QDate& data) {
  start_date_->setText(QLocale().toString(data, QLocale::ShortFormat));
  UpdateNextButton();
}

// Leaves out rows that are not fully chosen, so UpdateNextButton can compare its size with the
// number of rows to find unfinished ones.
std::vector<std::pair<int64_t, int64_t>> CreateClassCourseWidget::DailyTimes() const {
  std::vector<std::pair<int64_t, int64_t>> times;
  for (const CourseStartTimeItem* row : Rows()) {
    if (row->GetStartSeconds() >= 0 && row->GetEndSeconds() >= 0) {
      times.emplace_back(row->GetStartSeconds(), row->GetEndSeconds());
    }
  }
  return times;
}

// Reads the whole form anew and keeps no state between calls, so it can run at any point, even
// while the lists are only partly filled.
void CreateClassCourseWidget::UpdateNextButton() {
  bool any_day = false;
  for (QAbstractButton* box : weekdayGroup_->buttons()) {
    any_day = any_day || box->isChecked();
  }
  const std::vector<std::pair<int64_t, int64_t>> times = DailyTimes();
  // A discount is demanded only where the conditions offer one. DailyTimesFit() comes last and is
  // reached only when every row has a complete start and end.
  const bool ready =
      !name_->text().isEmpty() && count_->text().toInt() > 0 && price_->currentIndex() >= 0 &&
      price_->currentData().toDouble() > 0 && maximum_->currentIndex() >= 0 &&
      minimum_->currentIndex() >= 0 && grade_->currentIndex() >= 0 &&
      (discount_->currentIndex() >= 0 || !condition_.discount) && !book_->text().isEmpty() &&
      !introduction_->toPlainText().isEmpty() && per_day_->currentIndex() >= 0 &&
      !start_date_->text().isEmpty() && any_day && !Rows().empty() &&
      times.size() == Rows().size() && CreateCourseRules::DailyTimesFit(times);
  next_->setEnabled(ready);
}

// Relies on UpdateNextButton having enabled the button only for a complete form, so the fields are
// not tested again here.
void CreateClassCourseWidget::SlotBtnNextClicked() {
  WeekMask days{};
  for (int day = 0; day < kWholeWeek; ++day) {
    days[day] = WeekdayBox(day)->isChecked();
  }
  const int count = count_->text().toInt();
  const std::vector<std::pair<int64_t, int64_t>> times = DailyTimes();
  // The date picked need not fall on a checked weekday, so the first and last lesson days are
  // worked out from the weekday mask, the lessons per day and the total count.
  const QDate first = CreateCourseRules::FirstLessonDay(calendar_->selectedDate(), days);
  const QDate last =
      CreateCourseRules::LastLessonDay(first, days, static_cast<int>(times.size()), count);
  pending_.title = name_->text().toStdU16String();
  pending_.gradeId = grade_->currentData().toString().toStdString();
  // %g drops trailing zeros: 100.0 becomes 100, and 12.5 stays 12.5.
  pending_.price = FormatString("%g", price_->currentData().toDouble());
  pending_.cntOfItem = count_->text().toStdString();
  pending_.minStuNum = std::to_string(FormValue(minimum_));
  pending_.maxStuNum = std::to_string(FormValue(maximum_));
  pending_.description = introduction_->toPlainText().toStdU16String();
  pending_.bookVersion = book_->text().toStdU16String();
  pending_.discountId =
      discount_->currentIndex() >= 0 ? discount_->currentData().toString().toStdString() : "";
  // pending_ lives on between clicks, so the weekdays of an earlier click have to go first. Here
  // Sunday is 7 instead of 0, and the loop meets it first: Sunday and Wednesday give 7, 3.
  pending_.weekdays.clear();
  for (int day = 0; day < kWholeWeek; ++day) {
    if (days[day]) {
      pending_.weekdays.push_back(day == 0 ? 7 : day);
    }
  }
  pending_.dailyTimes = times;
  // Both values are local midnight at the beginning of a day, so endTime marks the start of the
  // last lesson day, not its end.
  pending_.startTime = QDateTime(first, QTime(0, 0)).toSecsSinceEpoch();
  pending_.endTime = QDateTime(last, QTime(0, 0)).toSecsSinceEpoch();
  pending_.lessons =
      CreateCourseRules::BuildLessons(pending_.title, first, last, days, times, count);
  // With no lessons built, the page stays as it is and the manager gets nothing.
  if (pending_.lessons.empty()) {
    return;
  }
  // The lessons run in time order: when the first has begun, the course cannot be held.
  if (pending_.lessons.front().startTime <= QDateTime::currentSecsSinceEpoch()) {
    ShowToast(GetLiteralTextW("course_start_passed"), 3);
    return;
  }
  // Stored before the signal goes out, so that a receiver of the step change can already find the
  // new course in the manager.
  ClassCourseManager::GetInstance()->SetCreateCourseInfo(pending_);
  emit ClassCourseManager::GetInstance()->SignalCreateClassCourseStepChanged(true);
}
