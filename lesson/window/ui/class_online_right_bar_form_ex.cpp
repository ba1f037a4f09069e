/*
 * Builds the whole column once in the constructor and afterwards only changes texts, visibility
 * and enabled states. There are two start and finish pairs: one inside fr_start_course_ for a paid
 * lesson, one at the bottom for a trial, and SetTrialMode decides which is seen. Clicks go to the
 * window returned by GetClassOnlineWindow and do nothing there when it is null. The window answers
 * through ShowCourseStarted or ResetStartButtons, so SetTrialMode has to come before
 * ShowCourseStarted, whose trial argument must match.
 */
#include "lesson/window/ui/class_online_right_bar_form_ex.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/class_online_log_line.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "lesson/window/ui/class_online_vedio_form_ex.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "ui_kit/custom_head_form_ex.h"

namespace {

// The mask loaded in BuildHeadRow is named for this size, so the two change together.
constexpr int kHeadSide = 26;
constexpr int kNameFontPixels = 16;
constexpr int kAccountHeight = 108;
constexpr int kButtonWidth = 152;
constexpr int kButtonHeight = 36;
constexpr int kTrialWidth = 167;
constexpr int kTrialHeight = 105;

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QPushButton* MakeCourseButton(const QString& text, const char* name, QWidget* parent) {
  QPushButton* button = MakeButton(text, name, parent);
  button->setFixedSize(kButtonWidth, kButtonHeight);
  return button;
}

// A button alone on its row, centred between two spacers.
void AddCentred(QBoxLayout* column, QWidget* widget) {
  // Qt layouts pass over hidden widgets, so the hidden button of a start and finish pair leaves no
  // gap in the column.
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(widget);
  row->addStretch();
  column->addLayout(row);
}

// The amount is shown as the text it came in, without parsing or rounding; an empty one leaves
// just the unit, as the labels look when first built.
QString Yuan(const std::string& amount) {
  return QString::fromStdString(amount) + QObject::tr("COMMON_YUAN");
}

QString PerMinute(const std::string& price) {
  return QString::fromStdString(price) + QObject::tr("COMMON_PRICE_UNIT");
}

}  // namespace

// The order of the build calls is the order on screen, from top to bottom. The connections come
// last because the builders create most of the buttons they use.
ClassOnlineRightBarFormEx::ClassOnlineRightBarFormEx(const std::string& head_url,
                                                     const std::u16string& student_name,
                                                     QWidget* parent)
    : QWidget(parent) {
  setWindowFlag(Qt::FramelessWindowHint, true);
  setFixedWidth(kWidth);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_class_left_bar");
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setSpacing(6);
  column->setContentsMargins(16, 9, 16, 8);

  BuildHeadRow(column, head_url, student_name);
  remote_camera_ = new ClassOnlineVedioFormEx(true, frame);
  auto* remote_layout = new QVBoxLayout;
  // A layout of its own gives the camera 12 pixels below it, on top of the column's spacing of 6.
  remote_layout->setContentsMargins(0, 0, 0, 12);
  remote_layout->addWidget(remote_camera_);
  column->addLayout(remote_layout);
  local_camera_ = new ClassOnlineVedioFormEx(false, frame);
  auto* local_layout = new QVBoxLayout;
  local_layout->setContentsMargins(0, 0, 0, 8);
  local_layout->addWidget(local_camera_);
  column->addLayout(local_layout);
  BuildAccountFrame(column);
  BuildStartFrame(column);
  BuildTrialFrame(column);

  // The bottom pair belongs to the outer frame, not to fr_start_course_, so it can stay visible
  // when a trial hides that frame.
  btn_start_bottom_ =
      MakeCourseButton(QStringLiteral("开始辅导"), "btn_class_start_course", frame);
  AddCentred(column, btn_start_bottom_);
  btn_finish_bottom_ = MakeCourseButton(QObject::tr("CLASS_ONLINE_RIGHT_BAR_BTN_FINISH"),
                                        "btn_class_end_course", frame);
  btn_finish_bottom_->hide();
  AddCentred(column, btn_finish_bottom_);
  // Takes up the spare height, so the parts stay together at the top whichever of them are hidden.
  column->addStretch();

  // Both start buttons share one slot, and so do both finish buttons, so the slots need not know
  // which mode is shown.
  for (QPushButton* start : {btn_start_, btn_start_bottom_}) {
    connect(start, &QPushButton::clicked, this, &ClassOnlineRightBarFormEx::SlotClickStart);
  }
  for (QPushButton* finish : {btn_finish_, btn_finish_bottom_}) {
    connect(finish, &QPushButton::clicked, this, &ClassOnlineRightBarFormEx::SlotClickFinish);
  }
  connect(btn_modify_price_, &QPushButton::clicked, this,
          &ClassOnlineRightBarFormEx::SlotClickModifyPrice);
}

ClassOnlineRightBarFormEx::~ClassOnlineRightBarFormEx() = default;

void ClassOnlineRightBarFormEx::BuildHeadRow(QLayout* column, const std::string& head_url,
                                             const std::u16string& student_name) {
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  // Created without a parent, like the name label below; the frame becomes the parent when the row
  // joins its layout.
  head_ = new CustomHeadFormEx(kHeadSide, kHeadSide);
  head_->SetMaskImage(u"res/images/image_head/head_mask_26.png");
  head_->LoadHeadImage(GetHeadsDir(), head_url);
  head_->SetBorderPen(1, Qt::white);
  auto* head_layout = new QVBoxLayout;
  head_layout->addWidget(head_);
  row->addLayout(head_layout);
  // The bar's 200 pixels less side margins of 16 each, the head's 26 and the spacing of 10 leave
  // 132, so a name cut to kNameWidth (122) fits. The tooltip keeps the full name.
  lb_name_ = MakeLabel(ElideTextToWidth(student_name, 0, kNameFontPixels, kNameWidth, false),
                       "lb_text_11", nullptr);
  lb_name_->setToolTip(QString::fromStdU16String(student_name));
  row->addWidget(lb_name_);
  row->addStretch();
  static_cast<QBoxLayout*>(column)->addLayout(row);
}

void ClassOnlineRightBarFormEx::BuildAccountFrame(QLayout* column) {
  account_frame_ = new QFrame;
  account_frame_->setObjectName("fr_14");
  account_frame_->setFixedHeight(kAccountHeight);
  auto* grid = new QGridLayout(account_frame_);
  const QString titles[] = {QObject::tr("CLASS_ONLINE_RIGHT_BAR_LB_FUDAO"),
                            QObject::tr("CLASS_ONLINE_RIGHT_BAR_LB_ZHUANSHU"),
                            QObject::tr("CLASS_ONLINE_RIGHT_BAR_LB_TONGYONG")};
  // The three values start as bare units and stay so until SetBalances or SetPrice fills them.
  lb_price_ = MakeLabel(QObject::tr("COMMON_PRICE_UNIT"), "lb_text_406", account_frame_);
  lb_relaccount_ = MakeLabel(QObject::tr("COMMON_YUAN"), "lb_text_406", account_frame_);
  lb_account_ = MakeLabel(QObject::tr("COMMON_YUAN"), "lb_text_406", account_frame_);
  // Each value is paired with the title of the same index, so both arrays must keep the same
  // order.
  QLabel* values[] = {lb_price_, lb_relaccount_, lb_account_};
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(MakeLabel(titles[row], "lb_text_3", account_frame_), row, 0);
    // The value column takes the spare width, and the titles keep their natural size.
    values[row]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    grid->addWidget(values[row], row, 1);
  }
  btn_modify_price_ = MakeButton(QStringLiteral("修改价格"), "btn_text_17", account_frame_);
  // Row 3 follows the three title rows, with the button under the values.
  grid->addWidget(btn_modify_price_, 3, 1);
  column->addWidget(account_frame_);
}

void ClassOnlineRightBarFormEx::BuildStartFrame(QLayout* column) {
  fr_start_course_ = new QFrame;
  auto* layout = new QVBoxLayout(fr_start_course_);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* span_row = new QHBoxLayout;
  lb_fudao_t_ = MakeLabel(QObject::tr("CLASS_ONLINE_RIGHT_BAR_LB_FUDAO_T"), "lb_text_3",
                          fr_start_course_);
  // The same text ShowCourseSpan gives for 0 seconds. Title and time stay hidden until
  // ShowCourseStarted(false).
  lab_course_span_ = MakeLabel(QStringLiteral("00:00:00"), "lb_text_345", fr_start_course_);
  lb_fudao_t_->hide();
  lab_course_span_->hide();
  span_row->addWidget(lb_fudao_t_);
  span_row->addWidget(lab_course_span_);
  span_row->addStretch();
  layout->addLayout(span_row);
  btn_start_ = MakeCourseButton(QStringLiteral("开始辅导"), "btn_27", fr_start_course_);
  btn_finish_ = MakeCourseButton(QObject::tr("CLASS_ONLINE_RIGHT_BAR_BTN_FINISH"), "btn_27",
                                 fr_start_course_);
  // Start and finish share one place: ShowCourseStarted hides the one and shows the other.
  btn_finish_->hide();
  AddCentred(layout, btn_start_);
  AddCentred(layout, btn_finish_);
  column->addWidget(fr_start_course_);
}

void ClassOnlineRightBarFormEx::BuildTrialFrame(QLayout* column) {
  fr_trail_ = new QFrame;
  fr_trail_->setObjectName("fr_6");
  fr_trail_->setFixedSize(kTrialWidth, kTrialHeight);
  auto* layout = new QVBoxLayout(fr_trail_);
  auto* title = MakeLabel(QStringLiteral("剩余时间"), "lb_class_trial_title", fr_trail_);
  // Empty until SetTrialMode or ShowRemainingMinutes sets it; the title beside it never changes,
  // so no field keeps it.
  lb_left_time_ = MakeLabel(QString(), "lb_class_trial_time", fr_trail_);
  for (QLabel* label : {title, lb_left_time_}) {
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  column->addWidget(fr_trail_);
}

void ClassOnlineRightBarFormEx::SlotClickStart() {
  // Both buttons are disabled before the window is told, so a second click cannot ask for another
  // start, and a ResetStartButtons made during OnClickStart would not be overwritten. Until that
  // reset they keep the waiting text.
  for (QPushButton* start : {btn_start_, btn_start_bottom_}) {
    start->setEnabled(false);
    start->setText(QObject::tr("CLASS_ONLINE_RIGHT_BAR_BTN_START_0"));
  }
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    window->OnClickStart();
  }
}

void ClassOnlineRightBarFormEx::SlotClickFinish() {
  // Nothing changes in the bar here: the window asks for confirmation first.
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    window->ShowCloseConfirm();
  }
}

void ClassOnlineRightBarFormEx::SlotClickModifyPrice() {
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    window->ShowModifyPrice();
  }
}

// Swaps the price and start frames for the trial frame and its bottom start button. It also
// returns the bottom pair to its state before the start, so calling it during a started trial
// would bring the start button back. The pair inside fr_start_course_ keeps its own state.
void ClassOnlineRightBarFormEx::SetTrialMode(bool trial, int minutes) {
  account_frame_->setVisible(!trial);
  fr_start_course_->setVisible(!trial);
  fr_trail_->setVisible(trial);
  btn_finish_bottom_->hide();
  btn_start_bottom_->setVisible(trial);
  // Outside a trial the minutes are ignored.
  if (trial) {
    lb_left_time_->setText(QString::number(minutes) + GetLiteralText("minute"));
  }
}

void ClassOnlineRightBarFormEx::ShowCourseStarted(bool trial) {
  if (trial) {
    // The price and the span need no change here, as SetTrialMode(true) has hidden both their
    // frames.
    btn_start_bottom_->hide();
    btn_finish_bottom_->show();
    return;
  }
  btn_start_->hide();
  btn_finish_->show();
  // The price can't be changed from the bar once the lesson runs; no method of this class enables
  // the button again.
  btn_modify_price_->setEnabled(false);
  lb_fudao_t_->show();
  lab_course_span_->show();
}

// Undoes SlotClickStart for both modes, but only the enabled state and the text. A start button
// hidden by ShowCourseStarted stays hidden.
void ClassOnlineRightBarFormEx::ResetStartButtons() {
  btn_start_->setEnabled(true);
  btn_start_->setText(GetLiteralText("start_teach"));
  btn_start_bottom_->setEnabled(true);
  btn_start_bottom_->setText(QObject::tr("CLASS_ONLINE_RIGHT_BAR_BTN_START_1"));
}

// The general balance comes first here, though the frame lists the exclusive one above it; swapped
// arguments would compile and show the wrong amounts.
void ClassOnlineRightBarFormEx::SetBalances(const std::string& general,
                                            const std::string& exclusive,
                                            const std::string& price) {
  lb_account_->setText(Yuan(general));
  lb_relaccount_->setText(Yuan(exclusive));
  SetPrice(price);
}

void ClassOnlineRightBarFormEx::SetPrice(const std::string& price) {
  // An empty price leaves the last one on screen, so balances can be refreshed without knowing the
  // price.
  if (!price.empty()) {
    lb_price_->setText(PerMinute(price));
  }
}

// 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 3725 % 60 = 5 seconds, shown as 01:02:05. Two
// digits are a minimum, so 100 hours print as 100:00:00.
void ClassOnlineRightBarFormEx::ShowCourseSpan(int seconds) {
  lab_course_span_->setText(QString::fromStdString(
      FormatString("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60)));
}

void ClassOnlineRightBarFormEx::ShowRemainingMinutes(int minutes) {
  lb_left_time_->setText(FormatRemainingMinutes(GetLiteralTextW("some_minutes"), minutes));
}

// A translator's slip in the format must neither drop nor misplace the number.
QString ClassOnlineRightBarFormEx::FormatRemainingMinutes(const std::u16string& format,
                                                          int minutes) {
  // The format is checked before it is used, because a printf-style text with an extra conversion
  // would read an argument that was never passed. The result is compared whole, so a text with no
  // conversion or with two takes the fallback below.
  const std::string conversions = FormatConversions(format);
  if (conversions == "d" || conversions == "i") {
    return QString::fromStdU16String(FormatWString(format, minutes));
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"remaining minutes: not a one-number format: {0}")
      .Append(format);
  // The fallback still shows the number: 12 gives "12" followed by the minute unit.
  return QString::number(minutes) + GetLiteralText("minute");
}

void ClassOnlineRightBarFormEx::SetVideoAccount(const std::string& account) {
  remote_camera_->SetVideoAccount(account);
  local_camera_->SetVideoAccount(std::string());
}

int ClassOnlineRightBarFormEx::GetLocalVideoWinId() const { return local_camera_->GetVideoWinId(); }

int ClassOnlineRightBarFormEx::GetRemoteVideoWinId() const {
  return remote_camera_->GetVideoWinId();
}
