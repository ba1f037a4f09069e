/*
 * Builds the teacher's panel, fills it and turns its buttons into signals or a service call. The
 * constructor lays the widgets out with placeholder values; Refresh then sets head and name and
 * requests the figures, whose answer travels through SignalSetDetail to SlotSetDetail and into the
 * three labels. Visibility hangs on the keyboard focus: showEvent takes it and focusOutEvent hides
 * the panel, so the frame and the buttons are set up not to take it away. Cache cleaning and
 * quitting leave as signals for the owner, while feedback goes straight to the main window
 * services.
 */
#include "shell/main_window/popup_main_form_ex.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "service/current_user_info.h"
#include "shell/main_window/main_window_services.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/pop_up_focus.h"

namespace {

// Caps the name label and is also the elision width in Refresh; the two have to agree, or a name
// shortened for a wider space would be clipped by the label.
constexpr int kPopupNameWidth = 206;

QLabel* NamedLabel(const QString& object_name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(object_name);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QLabel* Separator(QWidget* parent) {
  auto* line = new QLabel(parent);
  line->setObjectName("lb_seprator_4");
  line->setFixedHeight(1);
  return line;
}

}  // namespace

PopupMainFormEx::PopupMainFormEx(QWidget* parent) : QWidget(parent) {
  setObjectName("PopupMainForm");
  setFixedSize(326, 296);
  setAttribute(Qt::WA_TranslucentBackground);
  // Qt offers a press on a part that refuses the focus to its parents in turn. With ClickFocus
  // that search ends here, where the focus already is, and the panel stays open.
  setFocusPolicy(Qt::ClickFocus);
  BuildForm();
  connect(clean_cache_button_, &QPushButton::clicked, this,
          &PopupMainFormEx::SlotCleanCacheClicked);
  connect(feedback_button_, &QPushButton::clicked, this, &PopupMainFormEx::SlotFeedbackClicked);
  connect(quit_button_, &QPushButton::clicked, this, &PopupMainFormEx::SlotQuit);
  connect(this, &PopupMainFormEx::SignalSetDetail, this, &PopupMainFormEx::SlotSetDetail);
}

void PopupMainFormEx::BuildForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(6, 0, 6, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_mainwindow_pop_bk");
  frame->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(frame);
  auto* body = new QVBoxLayout(frame);
  body->setSpacing(14);
  body->setContentsMargins(0, 38, 0, 13);

  auto* top = new QVBoxLayout;
  top->setSpacing(14);
  top->setContentsMargins(30, 0, 30, 0);
  auto* head_row = new QHBoxLayout;
  head_row->setSpacing(10);
  head_ = new CustomHeadFormEx(42, 42, frame);
  head_->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  head_row->addWidget(head_);
  name_ = new QLabel("--" + QObject::tr("COMMON_TEACHER"), frame);
  name_->setObjectName("lb_text_12");
  name_->setMaximumWidth(kPopupNameWidth);
  name_->setFocusPolicy(Qt::NoFocus);
  head_row->addWidget(name_);
  head_row->addStretch();
  top->addLayout(head_row);

  auto* figures = new QHBoxLayout;
  figures->setContentsMargins(3, 0, 0, 0);
  AddFigure(figures, &time_, QObject::tr("POPUP_MAIN_LB_TITLE_TIME"));
  AddFigure(figures, &price_, QObject::tr("POPUP_MAIN_LB_TITLE_PRICE"));
  AddFigure(figures, &student_, QObject::tr("POPUP_MAIN_LB_TITLE_STUDENT"));
  time_->setObjectName("lb_text_501");
  // Replaces the lb_text_501 that AddFigure gave the label.
  price_->setObjectName("lb_text_406");
  student_->setObjectName("lb_text_501");
  student_->setText("0" + QObject::tr("POPUP_MAIN_LB_STUDENT_RIGHT"));
  time_->setText("0" + QObject::tr("COMMON_MINUTES"));
  price_->setText("0" + QObject::tr("COMMON_PRICE_UNIT"));
  top->addLayout(figures);
  // Joining the frame's layout makes the frame the parent of the figure labels, which AddFigure
  // created as children of the panel.
  body->addLayout(top);

  auto* actions = new QVBoxLayout;
  actions->setSpacing(0);
  actions->setContentsMargins(10, 0, 10, 0);
  actions->addWidget(Separator(frame));
  feedback_button_ = MakeActionButton(GetLiteralText("feedback"), "lb_mainwindow_feedback");
  clean_cache_button_ =
      MakeActionButton(GetLiteralText("clear_cache"), "lb_mainwindow_clean_cache");
  actions->addWidget(feedback_button_);
  actions->addWidget(clean_cache_button_);
  actions->addWidget(Separator(frame));
  quit_button_ = MakeActionButton(QObject::tr("POPUP_MAIN_BTN_QUIT"), "lb_mainwindow_logout");
  // Takes the place of the btn_35 that MakeActionButton set.
  quit_button_->setObjectName("btn_29");
  quit_button_->setFixedHeight(40);
  actions->addWidget(quit_button_);
  body->addLayout(actions);
}

// Stores the new label through value, so one call fills a member pointer. The cast requires row to
// be a QHBoxLayout, since QLayout itself has no addLayout; the same stretch of 1 for each figure
// spreads them evenly over the row.
QLabel* PopupMainFormEx::AddFigure(QLayout* row, QLabel** value, const QString& title) {
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  *value = NamedLabel("lb_text_501", "0", this);
  column->addWidget(*value);
  column->addWidget(NamedLabel("lb_text_53", title, this));
  static_cast<QHBoxLayout*>(row)->addLayout(column, 1);
  return *value;
}

// The button's own text stays empty: icon, text and arrow are labels in it.
// No focus, so a press on it does not close the panel before the click.
QPushButton* PopupMainFormEx::MakeActionButton(const QString& text, const QString& icon_name) {
  // Plain labels pass mouse presses on to their parent, so a click on the icon, caption or arrow
  // still counts as a click on the button.
  auto* button = new QPushButton(this);
  button->setObjectName("btn_35");
  button->setFocusPolicy(Qt::NoFocus);
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(15, 0, 10, 0);
  row->setSpacing(9);
  auto* icon = new QLabel(button);
  icon->setObjectName(icon_name);
  icon->setFixedSize(20, 20);
  auto* caption = new QLabel(text, button);
  caption->setObjectName("lb_text_345");
  caption->setFixedHeight(25);
  auto* arrow = new QLabel(button);
  arrow->setObjectName("right_arrow");
  arrow->setFixedSize(8, 12);
  row->addWidget(icon);
  row->addWidget(caption);
  row->addStretch();
  row->addWidget(arrow);
  return button;
}

void PopupMainFormEx::Refresh() {
  const CurrentUserInfo& user = CurrentUserInfo::GetInstance();
  head_->LoadHeadImageWithCallback(GetHeadsDir(), user.GetPortraitUrl(), {});
  name_->setText(ElideTextToWidth(user.GetName(), 0, 18, kPopupNameWidth, true));
  const auto& request = GetMainWindowServices().request_teacher_detail;
  // An empty std::function throws when called, so an unfilled request ends here; head and name are
  // already up to date by then.
  if (!request) {
    return;
  }
  // The answer may come on any thread and at any later time, so it is wrapped in WeakOnGui with
  // the panel as its owner instead of touching the labels directly.
  request(user.GetUserId(), WeakOnGui<MainWindowServices::TeacherDetailDone>(
                                *this, [this](int code, int students, double price, int minutes) {
                                  // Other codes carry no figures; the labels go on showing the
                                  // previous ones, or the zeros from BuildForm.
                                  if (code == 0) {
                                    emit SignalSetDetail(students, price, minutes);
                                  }
                                }));
}

void PopupMainFormEx::SlotSetDetail(int students, double price, int minutes) {
  student_->setText(QString::number(students) + QObject::tr("POPUP_MAIN_LB_STUDENT_RIGHT"));
  // One decimal, rounded: 120 shows as 120.0 and 79.96 as 80.0, followed by the translated unit.
  price_->setText(QString::number(price, 'f', 1) + QObject::tr("COMMON_PRICE_UNIT"));
  time_->setText(QString::number(minutes) + QObject::tr("COMMON_MINUTES"));
}

void PopupMainFormEx::SlotFeedbackClicked() { GetMainWindowServices().show_feedback.Run(); }

void PopupMainFormEx::SlotCleanCacheClicked() { emit SignalCleanCache(); }

void PopupMainFormEx::SlotQuit() { emit SignalCloseWindow(); }

// Also runs when the whole window is deactivated, so switching to another program closes the panel
// too.
void PopupMainFormEx::focusOutEvent(QFocusEvent* event) {
  hide();
  QWidget::focusOutEvent(event);
}

void PopupMainFormEx::showEvent(QShowEvent* event) {
  // Without the focus no focus-out event would arrive, and the panel would stay open when the user
  // clicks elsewhere.
  TakePopUpFocus(this);
  QWidget::showEvent(event);
}
