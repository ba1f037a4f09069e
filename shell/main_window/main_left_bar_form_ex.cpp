/*
 * Builds the main window's navigation bar and keeps track of which page button is checked. A table
 * of entries gives each button its text, icon and group, and an entry's position in it is the page
 * number sent out on a click. Clicks travel through the bar's own signal to the shared relay,
 * while selection from code moves the check mark without asking for a page. Layouts must be built
 * before the buttons, which are added to them.
 */
#include "shell/main_window/main_left_bar_form_ex.h"

#include <QFrame>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"
#include "shell/navigation/transfer_station.h"
#include "ui_kit/leftbar_button.h"
#include "ui_kit/style_refresh.h"

namespace {

// One row of the button table; group is an index into groups_, so it must stay within 0 to 2.
struct Entry {
  QString text;
  const char* icon;
  int group;
};

// Buttons 0-2 take their texts from the text table, the others are translated.
std::vector<Entry> Entries() {
  // The order is a contract: the position becomes page_index, and the unread setters look buttons
  // up by page constant. The table needs at least kButtonCount rows, because the creating loop
  // indexes it without a check.
  return {
      {GetLiteralText("grab_bill"), "lb_case", 0},
      {GetLiteralText("my_student"), "lb_student", 0},
      {GetLiteralText("my_message"), "lb_message", 0},
      {QObject::tr("MAIN_LEFT_BAR_BTN_CLASS_COURSE_"), "lb_class_course", 1},
      {QObject::tr("MAIN_LEFT_BAR_BTN_COURSEWARE_"), "lb_courseware", 1},
      {QObject::tr("MAIN_LEFT_BAR_BTN_HOMEPAGE_"), "lb_homepage", 2},
      {QObject::tr("MAIN_LEFT_BAR_BTN_ACCOUNT_"), "lb_account", 2},
      {QObject::tr("MAIN_LEFT_BAR_BTN_SETTING_"), "lb_setting", 2},
  };
}

constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 32;

// The new layout is appended at once, so the order of the calls is the order on screen.
QVBoxLayout* Group(QVBoxLayout* parent) {
  auto* group = new QVBoxLayout;
  group->setSpacing(3);
  group->setContentsMargins(10, 0, 0, 0);
  parent->addLayout(group);
  return group;
}

void AddCaption(QVBoxLayout* parent, QWidget* owner, const QString& text) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(24, 16, 0, 0);
  auto* caption = new QLabel(text, owner);
  caption->setObjectName("lb_text_56");
  caption->setFixedHeight(18);
  row->addWidget(caption);
  parent->addLayout(row);
}

// Equal stretches on both sides keep the widget in the middle. The row has no owner until the
// caller adds it to a layout.
QHBoxLayout* Centred(QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(widget);
  row->addStretch();
  return row;
}

// A button without an effect is left alone.
void EnableShadow(LeftbarButton* button, bool enabled) {
  if (QGraphicsEffect* effect = button->graphicsEffect()) {
    effect->setEnabled(enabled);
  }
}

}  // namespace

MainLeftBarFormEx::MainLeftBarFormEx(QWidget* parent) : MainLeftBarFormEx(0, 0, parent) {}

// The size is fixed only when both numbers are non-zero; 200 and 0, for example, leave it to the
// layout.
MainLeftBarFormEx::MainLeftBarFormEx(int width, int height, QWidget* parent) : QWidget(parent) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName("MainLeftbarForm");
  if (width != 0 && height != 0) {
    setFixedSize(width, height);
  }
  BuildForm();
  CreateButtons();
  // The first button starts out checked without a signal, so building the bar does not request a
  // page.
  Check(buttons_.front(), true);
  current_ = buttons_.front();
  connect(this, &MainLeftBarFormEx::SignalSwitchPage, TransferStation::GetInstance(),
          &TransferStation::SignalSwitchWidget);
  connect(trial_course_, &QPushButton::clicked, this,
          &MainLeftBarFormEx::SlotBtnTrialCourseClicked);
  // The service is optional. When present, it returns the function that ends the registration,
  // which the destructor calls; the weak callback keeps a late count from reaching a destroyed
  // bar.
  const auto& unread = GetMainWindowServices().register_unread_count;
  if (unread) {
    unread_removal_ = unread(ToWeakCallback([this](int count) { SetMessageUnread(count); }));
  }
}

MainLeftBarFormEx::~MainLeftBarFormEx() {
  if (unread_removal_) {
    unread_removal_();
  }
}

void MainLeftBarFormEx::BuildForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_mainwindow_left_bar");
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setSpacing(8);
  column->setContentsMargins(0, 22, 0, 48);
  groups_[0] = Group(column);
  AddCaption(column, frame, QObject::tr("MAIN_LEFT_BAR_LB_COURSEWARE"));
  groups_[1] = Group(column);
  AddCaption(column, frame, QObject::tr("MAIN_LEFT_BAR_LB_PERSONAL"));
  groups_[2] = Group(column);
  // Takes up the spare height, which pushes the trial-course button and the service label to the
  // bottom.
  column->addStretch();

  auto* bottom = new QVBoxLayout;
  bottom->setSpacing(7);
  trial_course_ = new QPushButton(GetLiteralText("audition_get_stu"), frame);
  SetObjectNameAndRefresh(trial_course_, "btn_28");
  trial_course_->setFixedSize(150, 52);
  trial_course_->setCursor(Qt::PointingHandCursor);
  service_ = new QLabel(QObject::tr("MAIN_LEFT_BAR_LB_SERVICE"), frame);
  SetObjectNameAndRefresh(service_, "lb_mainwindow_service");
  service_->setFixedHeight(28);
  service_->setAlignment(Qt::AlignCenter);
  bottom->addLayout(Centred(trial_course_));
  bottom->addLayout(Centred(service_));
  column->addLayout(bottom);
}

void MainLeftBarFormEx::CreateButtons() {
  const std::vector<Entry> entries = Entries();
  for (int index = 0; index < kButtonCount; ++index) {
    const Entry& entry = entries[index];
    // Created without a parent; adding it to the group's layout below hands it to the frame that
    // holds the layout.
    auto* button = new LeftbarButton(entry.text);
    // Read back by the click slot, which knows only the sender, to tell which page to ask for.
    button->setProperty("page_index", index);
    buttons_.push_back(button);
    button->SetButtonSize(kButtonWidth, kButtonHeight);
    groups_[entry.group]->addWidget(button);
    const QString icon = QString::fromLatin1(entry.icon);
    button->SetIconObjectNames(icon + "_normal", icon + "_hover");
    connect(button, &LeftbarButton::SignalButtonIsClicked, this,
            &MainLeftBarFormEx::SlotSetSelectedButton);
    // The effect is attached once and afterwards only switched on and off, starting off.
    SetDropShadow(0, 0, 10, GetBlueShadowColor(0.5), button);
    EnableShadow(button, false);
    // The shadow shows while the button is checked or hovered.
    auto shadow = ToWeakCallback([button](bool on) { EnableShadow(button, on); });
    button->SetCheckedCallback(shadow);
    button->SetHoverCallback(shadow);
  }
}

// Selecting, clearing and clicking all change a button's state through here, so both calls stay
// paired.
void MainLeftBarFormEx::Check(LeftbarButton* button, bool checked) {
  button->SetChecked(checked);
  button->SlotSetButtonIsChecked(checked);
}

void MainLeftBarFormEx::SetTrialCourseHandler(std::function<void()> handler) {
  trial_course_handler_ = std::move(handler);
}

void MainLeftBarFormEx::SelectButtonByIndex(int index) {
  if (index >= 0 && index < kButtonCount) {
    SelectButton(buttons_[index]);
  }
}

// Moves the check mark without emitting SignalSwitchPage, so code that has already changed the
// page can bring the bar into line without a second request. Null and the current button change
// nothing.
void MainLeftBarFormEx::SelectButton(LeftbarButton* button) {
  if (button == nullptr || button == current_) {
    return;
  }
  if (current_ != nullptr) {
    Check(current_, false);
  }
  current_ = button;
  Check(current_, true);
}

// With current_ null, the next selection takes effect even for the button that was checked before.
void MainLeftBarFormEx::ClearSelection() {
  current_ = nullptr;
  for (LeftbarButton* button : buttons_) {
    Check(button, false);
  }
}

void MainLeftBarFormEx::SetMessageUnread(int count) {
  buttons_[kPageMessages]->SetBadgeCount(count);
}

void MainLeftBarFormEx::SetMyStudentUnread(int count) {
  buttons_[kPageMyStudent]->SetBadgeCount(count);
}

void MainLeftBarFormEx::SetButtonsSize(int width, int height) {
  for (LeftbarButton* button : buttons_) {
    button->SetButtonSize(width, height);
  }
}

// Unlike SelectButton, this does not stop at the current button: clicking it again emits its page
// again. Button 5 emits (5, 0, nullptr). The slot relies on sender(), so a direct call outside a
// signal does nothing.
void MainLeftBarFormEx::SlotSetSelectedButton() {
  auto* button = qobject_cast<LeftbarButton*>(sender());
  if (button == nullptr) {
    return;
  }
  if (current_ != nullptr) {
    Check(current_, false);
  }
  current_ = button;
  Check(current_, true);
  emit SignalSwitchPage(button->property("page_index").toInt(), 0, nullptr);
}

void MainLeftBarFormEx::SlotBtnTrialCourseClicked() {
  if (trial_course_handler_) {
    trial_course_handler_();
  }
}
