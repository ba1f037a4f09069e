/*
 * Builds one input row and adapts it to its kind. BuildForm creates the same set of widgets for
 * each kind, and SetUpKind then shows, limits and connects the ones this kind uses, so it must run
 * second. Text changes and clicks are passed on as the row's own signals. Focus on the inner input
 * is watched through an event filter, which switches the frame and icon between their normal and
 * checked object names. Only the code kind owns a count-down, so code that touches it checks for
 * null first.
 */
#include "login/ui/login_line_edit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "login/ui/count_down_text.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"

namespace {

// The icon is the object name of the icon label and points to a string literal, so it needs no
// owner.
struct KindLook {
  const char* icon;
  QString placeholder;
};

// Kinds without a case of their own, EDIT_PROVINCE among them, get the province look.
KindLook LookOf(int type) {
  switch (type) {
    case EDIT_MOBILE:
      return {"lb_icon_mobile", GetLiteralText("input_account")};
    case EDIT_CODE:
      return {"lb_icon_code", GetLiteralText("input_ver_code")};
    case EDIT_PASSWD:
      return {"lb_icon_passwd", GetLiteralText("input_pwd")};
    case EDIT_NAME:
      return {"lb_icon_name", GetLiteralText("input_name")};
    default:
      return {"lb_icon_province", GetLiteralText("input_province")};
  }
}

// A pasted password with control characters is refused whole, as letters are
// in a mobile number; they could never have been typed.
const char kPrintable[] = "[^\\x00-\\x1f\\x7f]*";
// The validator matches the whole text against this: "138" passes and "13a" is refused. Empty text
// is merely incomplete, so the row can still be cleared.
const char kDigits[] = "[0-9]+$";

}  // namespace

LoginLineEdit::LoginLineEdit(LoginEditType type, QWidget* parent) : QWidget(parent), type_(type) {
  BuildForm();
  SetUpKind();
  connect(input_, &QLineEdit::textChanged, this, &LoginLineEdit::SignalTextChanged);
}

// Stops the ticks first, because the count-down's callback uses this row and its widgets.
LoginLineEdit::~LoginLineEdit() {
  if (count_down_) {
    count_down_->Stop();
  }
}

void LoginLineEdit::BuildForm() {
  frame_ = new QFrame(this);
  frame_->setObjectName(QStringLiteral("fr_login_edit"));
  frame_->setFrameShape(QFrame::StyledPanel);
  frame_->setFrameShadow(QFrame::Raised);
  frame_->setFixedHeight(42);
  icon_ = MakeLabel(IconName(), frame_, QSize(16, 16));
  area_code_button_ = MakeButton(QStringLiteral("btn_action_left"), frame_, QSize(66, 0));
  area_code_button_->hide();
  input_ = new QLineEdit(frame_);
  input_->setObjectName(QStringLiteral("le_login_edit"));
  input_->setContextMenuPolicy(Qt::NoContextMenu);
  // Focus and clicks go to the inner input, not to the row, so the row needs a filter to learn of
  // them.
  input_->installEventFilter(this);
  count_down_label_ = MakeLabel(QStringLiteral("lb_text"), frame_);
  count_down_label_->hide();
  action_button_ = MakeButton(QStringLiteral("btn_action"), frame_);
  // Pressing the button, for example to show the password, leaves the keyboard in the input.
  action_button_->setFocusPolicy(Qt::NoFocus);

  auto* row = new QHBoxLayout(frame_);
  row->addWidget(icon_);
  row->addWidget(area_code_button_);
  row->addWidget(input_, 1);
  row->addWidget(count_down_label_);
  row->addWidget(action_button_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(frame_);
  // Lets the row itself take focus by Tab or click; focusInEvent then hands it to the input.
  setFocusPolicy(Qt::StrongFocus);
}

void LoginLineEdit::SetUpKind() {
  const KindLook look = LookOf(type_);
  input_->setPlaceholderText(look.placeholder);
  // The button starts hidden, and the code and password kinds show it again below.
  action_button_->hide();
  switch (type_) {
    case EDIT_MOBILE:
      // Style rules follow object names, so a new name needs a refresh before the new look
      // applies.
      SetObjectNameAndRefresh(area_code_button_, QStringLiteral("btn_login_down"));
      area_code_button_->setText(QStringLiteral("+86"));
      area_code_button_->show();
      connect(area_code_button_, &QPushButton::clicked, this,
              &LoginLineEdit::SignalBtnActionLeftClicked);
      input_->setMaxLength(kMaxMobileLength);
      input_->setValidator(new QRegularExpressionValidator(QRegularExpression(kDigits), input_));
      setAttribute(Qt::WA_InputMethodEnabled, false);
      break;
    case EDIT_CODE:
      SetObjectNameAndRefresh(action_button_, QStringLiteral("btn_text_16"));
      action_button_->setText(GetLiteralText("get_ver_code"));
      action_button_->show();
      SetObjectNameAndRefresh(count_down_label_, QStringLiteral("lb_text_319"));
      connect(action_button_, &QPushButton::clicked, this, &LoginLineEdit::SignalBtnActionClicked);
      // Created for this kind alone. The callback holds a plain pointer to the row, which is why
      // the destructor stops the count-down.
      count_down_ = std::make_unique<SecondsCountDown>(
          [this](int seconds_left) { SlotCountDownTime(seconds_left); });
      break;
    case EDIT_PASSWD:
      SetObjectNameAndRefresh(action_button_, QStringLiteral("btn_login_show_passwd"));
      action_button_->setFixedSize(16, 12);
      // Checkable, so each click flips the state and toggled carries whether the password is to be
      // shown.
      action_button_->setCheckable(true);
      action_button_->show();
      connect(action_button_, &QPushButton::toggled, this, &LoginLineEdit::SlotSetPasswdVisible);
      input_->setEchoMode(QLineEdit::Password);
      input_->setMaxLength(kMaxPasswordLength);
      input_->setValidator(new QRegularExpressionValidator(QRegularExpression(kPrintable), input_));
      input_->setAttribute(Qt::WA_InputMethodEnabled, false);
      break;
    case EDIT_NAME:
      input_->setMaxLength(kMaxNameLength);
      break;
    default:
      // The text is set by the program and not typed; a click is reported through
      // SignalItemClicked so that the owner can offer a choice.
      input_->setReadOnly(true);
      input_->setCursor(Qt::PointingHandCursor);
      break;
  }
}

QString LoginLineEdit::IconName() const { return QString::fromLatin1(LookOf(type_).icon); }

QString LoginLineEdit::GetText() const { return input_->text(); }

void LoginLineEdit::SetAreaCode(const std::string& text) {
  area_code_button_->setText(QString::fromStdString(text));
}

// The text goes in first, so a slot run by SignalTextChanged still sees the old value in Data().
// Setting the same text again sends no signal but still replaces the data.
void LoginLineEdit::SetTextAndData(const std::u16string& text, const QVariant& value) {
  input_->setText(QString::fromStdU16String(text));
  data_ = value;
}

// Disabling the row disables its children too, and the input loses the keyboard. Enabling it does
// not give the focus back, so the caller has to set it.
void LoginLineEdit::SetInputDisabled(bool disabled) {
  SetObjectNameAndRefresh(input_, disabled ? QStringLiteral("le_login_edit_disabled")
                                           : QStringLiteral("le_login_edit"));
  setDisabled(disabled);
}

void LoginLineEdit::StartCountDown() {
  if (count_down_) {
    count_down_->Start();
  }
}

void LoginLineEdit::SlotCountDownTime(int seconds_left) {
  ShowCountDown(count_down_label_, action_button_, seconds_left);
}

// Returns the row to its starting state except for the area code and the enabled state. Clearing a
// filled input sends SignalTextChanged.
void LoginLineEdit::Reset() {
  input_->clear();
  data_ = QVariant();
  if (count_down_) {
    // The label and button are put back by hand, so the get-code button can be used at once
    // instead of after the remaining seconds.
    count_down_->Stop();
    count_down_label_->hide();
    action_button_->show();
  }
  if (type_ == EDIT_PASSWD) {
    // Unchecking fires toggled, which hides the password characters again through
    // SlotSetPasswdVisible.
    action_button_->setChecked(false);
  }
}

// Adds a suffix to the names: "fr_login_edit" becomes "fr_login_edit_checked", and
// "lb_icon_mobile" becomes "lb_icon_mobile_checked". A style rule has to exist under both forms.
void LoginLineEdit::SetCheckedStyle(bool checked) {
  const QString suffix = checked ? QStringLiteral("_checked") : QString();
  SetObjectNameAndRefresh(frame_, QStringLiteral("fr_login_edit") + suffix);
  SetObjectNameAndRefresh(icon_, IconName() + suffix);
}

void LoginLineEdit::SlotSetPasswdVisible(bool show) {
  input_->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
}

bool LoginLineEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == input_) {
    switch (event->type()) {
      case QEvent::FocusIn:
        SetCheckedStyle(true);
        break;
      case QEvent::FocusOut:
        SetCheckedStyle(false);
        break;
      case QEvent::MouseButtonPress:
        emit SignalItemClicked();
        break;
      default:
        break;
    }
  }
  // The base filter returns false, so the input still handles the events seen here.
  return QWidget::eventFilter(watched, event);
}

void LoginLineEdit::focusInEvent(QFocusEvent* event) {
  SetCheckedStyle(true);
  input_->setFocus(Qt::OtherFocusReason);
  QWidget::focusInEvent(event);
}

void LoginLineEdit::focusOutEvent(QFocusEvent* event) {
  SetCheckedStyle(false);
  input_->setFocus(event->reason());
  QWidget::focusOutEvent(event);
}

// Covers presses beside the input, such as on the icon; presses on the input itself are reported
// by the event filter.
void LoginLineEdit::mousePressEvent(QMouseEvent* event) {
  emit SignalItemClicked();
  QWidget::mousePressEvent(event);
}
