/*
 * Lets a new price be typed or stepped by 0.1, asks for the change and shows the outcome. The text
 * field holds the new price: the step and edit slots read it as a number and write it back with
 * one decimal, while current_price_ changes only after a successful reply. Confirming sets busy_
 * and sends the request; the reply becomes a success or an error signal, whose slot clears busy_.
 * Success passes the price on, updates the label and hides the form after a short delay; an error
 * shows a toast and leaves the form open.
 */
#include "lesson/window/ui/modify_price_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/queued_on_gui.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "lesson/core/lesson_command_type.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "lesson/window/ui/notice_parts.h"
#include "ui_kit/message_facade.h"

namespace {

// At most two integer digits without a leading zero, at most one decimal.
const char kPricePattern[] = R"(^(99|[1-9]?\d(\.\d{1,1})?)$)";

QString FormatPrice(double price) { return QString::asprintf("%.1f", price); }

// The button has no parent yet. It gets one when a layout that belongs to a widget takes it in, so
// a button made here has to be added to such a row.
QPushButton* MakeButton(const char* object_name, int width, int height, const QString& text) {
  auto* button = new QPushButton(text);
  button->setObjectName(object_name);
  button->setFixedSize(width, height);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// A row of the dialog's column, indented like the others.
QHBoxLayout* AddRow(QVBoxLayout* column, int left, int right) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(left, 0, right, 0);
  row->setSpacing(0);
  column->addLayout(row);
  return row;
}

// The field's text could be, or become, a price the validator takes.
bool IsPriceText(const QLineEdit* field) {
  // validate() takes both arguments by non-const reference and may change them, so it works on
  // copies and the field stays as it was.
  QString text = field->text();
  int position = text.size();
  return field->validator()->validate(text, position) != QValidator::Invalid;
}

// Queued signals carry their arguments through Qt's meta-type system, which must know these types
// by name. The static runs the registration once, however many forms are built.
void RegisterMetaTypes() {
  static const bool registered = [] {
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::u16string>("std::u16string");
    return true;
  }();
  (void)registered;
}

}  // namespace

ModifyPriceForm::ModifyPriceForm(int64_t callee_id, double price, QWidget* parent)
    : QDialog(parent), callee_id_(callee_id), current_price_(price) {
  RegisterMetaTypes();
  // Comes first: the validator, the texts and the connections below use widgets that are null
  // until this has run.
  BuildForm();
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint);
  setFixedSize(kWidth, kHeight);
  price_field_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(kPricePattern), price_field_));
  // setText() does not refuse what the validator would, so a text outside the pattern can still
  // get into the field; SlotClickConfirm therefore checks it again.
  price_field_->setText(FormatPrice(current_price_));
  ShowCurrentPrice(FormatPrice(current_price_));
  ConnectForm();
}

void ModifyPriceForm::BuildForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_16");
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  auto* title = new QFrame;
  title->setObjectName("fr_title");
  title->setFixedHeight(40);
  auto* title_row = new QHBoxLayout(title);
  title_row->setContentsMargins(20, 0, 16, 0);
  title_row->addWidget(
      MakeNamedLabel("lb_text_6", QObject::tr("MODIFY_PRICE_LB_MODIPRICE"), title));
  title_row->addStretch();
  close_ = MakeButton("btn_close_type_1", 18, 18, QString());
  title_row->addWidget(close_);
  column->addWidget(title);

  QHBoxLayout* current_row = AddRow(column, 20, 0);
  current_row->addWidget(
      MakeNamedLabel("lb_text_102", QObject::tr("MODIFY_PRICE_LB_PREPRICE"), frame));
  current_price_label_ = MakeNamedLabel("lb_text_3", QString(), frame);
  current_row->addWidget(current_price_label_);
  current_row->addStretch();

  QHBoxLayout* new_row = AddRow(column, 20, 0);
  new_row->addWidget(MakeNamedLabel("lb_text_102", QObject::tr("MODIFY_PRICE_LB_NEWPRICE"), frame));
  auto* stepper = new QFrame;
  stepper->setObjectName("fr_common_modify_price");
  // The two buttons take 42 each, without spacing or margins, which leaves 136 - 84 = 52 for the
  // field.
  stepper->setFixedSize(136, 32);
  auto* stepper_row = new QHBoxLayout(stepper);
  stepper_row->setContentsMargins(0, 0, 0, 0);
  stepper_row->setSpacing(0);
  reduce_ = MakeButton("btn_class_reduce_price", 42, 32, QString());
  price_field_ = new QLineEdit;
  price_field_->setObjectName("le_input_1");
  price_field_->setContextMenuPolicy(Qt::NoContextMenu);
  price_field_->setAlignment(Qt::AlignCenter);
  add_ = MakeButton("btn_class_add_price", 42, 32, QString());
  stepper_row->addWidget(reduce_);
  stepper_row->addWidget(price_field_);
  stepper_row->addWidget(add_);
  new_row->addWidget(stepper);
  new_row->addWidget(MakeNamedLabel("lb_text_3", QStringLiteral("元/分钟"), frame));
  new_row->addStretch();

  QHBoxLayout* tip_row = AddRow(column, 20, 0);
  tip_row->addWidget(MakeNamedLabel("lb_text_16", QObject::tr("MODIFY_PRICE_LB_TIPS"), frame));
  tip_row->addStretch();

  QHBoxLayout* button_row = AddRow(column, 0, 16);
  button_row->setSpacing(10);
  button_row->addStretch();
  cancel_ = MakeButton("btn_confirmation_cancel", 70, 28, QObject::tr("COMMON_CANCEL"));
  confirm_ = MakeButton("btn_confirmation_confirm", 70, 28, QObject::tr("COMMON_OK_0"));
  button_row->addWidget(cancel_);
  button_row->addWidget(confirm_);
  column->addStretch();
}

void ModifyPriceForm::ConnectForm() {
  connect(close_, &QPushButton::clicked, this, &ModifyPriceForm::SlotClickClose);
  connect(add_, &QPushButton::clicked, this, &ModifyPriceForm::SlotClickAdd);
  connect(reduce_, &QPushButton::clicked, this, &ModifyPriceForm::SlotClickReduce);
  connect(price_field_, &QLineEdit::editingFinished, this, &ModifyPriceForm::SlotPriceChanged);
  connect(cancel_, &QPushButton::clicked, this, &ModifyPriceForm::SlotClickCancel);
  connect(confirm_, &QPushButton::clicked, this, &ModifyPriceForm::SlotClickConfirm);
  connect(this, &ModifyPriceForm::SignalMsgError, this, &ModifyPriceForm::SlotMsgError);
  connect(this, &ModifyPriceForm::SignalModifySucc, this, &ModifyPriceForm::SlotModifySucc);
  connect(this, &ModifyPriceForm::SignalDelayClose, this, &ModifyPriceForm::SlotDelayClose);
}

double ModifyPriceForm::FieldPrice() const {
  double price = 0.0;
  return StringToDouble(price_field_->text().toStdString(), &price) ? price : 0.0;
}

void ModifyPriceForm::SetFieldPrice(double price) { price_field_->setText(FormatPrice(price)); }

void ModifyPriceForm::ShowCurrentPrice(const QString& price_text) {
  current_price_label_->setText(price_text + GetLiteralText("yuan_minute"));
}

// Hiding keeps the form and its text and does not cancel a running request; busy_ stays set until
// the reply.
void ModifyPriceForm::SlotClickClose() { hide(); }

void ModifyPriceForm::SlotClickCancel() { hide(); }

void ModifyPriceForm::SlotDelayClose() { hide(); }

void ModifyPriceForm::SlotClickAdd() {
  const double price = FieldPrice();
  // Each step is stored as rounded text, so binary errors do not add up: 99.8 + 0.1 becomes
  // "99.9", which reads back as the limit and stops further steps. An empty field reads as 0 and
  // steps to "0.1".
  if (price < kMaxPrice) {
    SetFieldPrice(price + 0.1);
  }
}

void ModifyPriceForm::SlotClickReduce() {
  const double price = FieldPrice();
  // The margin above kMinPrice absorbs rounding noise: 0.2 goes down to "0.1", and 0.1 stays put
  // instead of reaching zero.
  if (price > 0.11) {
    SetFieldPrice(price - 0.1);
  }
}

// Brings a finished edit into the one-decimal form and up to the minimum: "5" becomes "5.0" and
// "0" becomes "0.1".
void ModifyPriceForm::SlotPriceChanged() { SetFieldPrice(std::max(FieldPrice(), kMinPrice)); }

void ModifyPriceForm::SlotClickConfirm() {
  if (busy_) {
    return;
  }
  // An empty, zero or out-of-pattern price is no price: nothing is asked. A
  // text still being typed ("1.") counts as its number.
  const double price = FieldPrice();
  // The two tests catch different texts: an empty one passes the first as a possible beginning,
  // but reads as 0 and fails the second.
  if (!IsPriceText(price_field_) || price < kMinPrice) {
    return;
  }
  // Set before the request goes out, so further clicks return at the top until one of the two
  // result slots clears it.
  busy_ = true;
  GetLessonWindowCalls().change_price(
      callee_id_, FormatPrice(price).toStdString(),
      WeakOnGui<LessonWindowCalls::PriceCallback>(
          *this, [this](int code, std::u16string message, std::string sent) {
            if (code == 0) {
              emit SignalModifySucc(sent);
            } else {
              emit SignalMsgError(message);
            }
          }));
}

void ModifyPriceForm::SlotModifySucc(std::string price) {
  busy_ = false;
  double parsed = 0.0;
  // Must come before the command, which is given the address of current_price_. An unreadable
  // price leaves the old number in place.
  if (StringToDouble(price, &parsed)) {
    current_price_ = parsed;
  }
  GetLessonWindowCalls().send_command(TEA_CHANGE_PRICE, &current_price_, nullptr);
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    window->OnPriceModified(price);
  }
  ShowCurrentPrice(QString::fromStdString(price));
  PostDelayedOnGui(
      *this, [this] { emit SignalDelayClose(); }, kCloseDelayUs);
}

void ModifyPriceForm::SlotMsgError(std::u16string message) {
  busy_ = false;
  ShowToast(message, kErrorToastSeconds);
}
