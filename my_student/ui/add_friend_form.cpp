/*
 * Builds the window where a greeting to a student is typed, and sends it. The constructor makes
 * and lays out the widgets, while InitWindow gives them their texts, sizes and connections. Each
 * edit updates the counter and cuts what is over the limit; the commit button hands the greeting
 * to FriendManager and closes the window. ShowAddFriendForm supplies the student id, which has to
 * be set before a commit.
 */
#include "my_student/ui/add_friend_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "my_student/friend_manager.h"
#include "my_student/student_text.h"
#include "ui_kit/window_registry.h"

namespace {

// A style sheet finds the widget by its object name, and the attribute makes the widget draw the
// background given there.
QWidget* AddFriendPart(const char* style_name, QWidget* parent) {
  auto* widget = new QWidget(parent);
  widget->setObjectName(style_name);
  widget->setAttribute(Qt::WA_StyledBackground);
  return widget;
}

QLabel* AddFriendLabel(const char* style_name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(style_name);
  // Without this, a text that looks like markup would be rendered as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

AddFriendForm::AddFriendForm(QWidget* parent) : BaseWindow(parent) {
  setObjectName("AddFriendFormUi");
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(GetLiteralText("add_friend"));
  auto* outer = new QVBoxLayout(this);
  // These margins must add up with the fixed sizes in InitWindow: 15 + 370 + 15 is the window's
  // width of 400, and 15 + 360 + 25 its height of 400. The see-through border leaves room for the
  // shadow around wid_main_.
  outer->setContentsMargins(15, 15, 15, 25);
  wid_main_ = AddFriendPart("wid_1", this);
  outer->addWidget(wid_main_);
  auto* main_layout = new QVBoxLayout(wid_main_);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 0, 0, 15);

  wid_title_ = AddFriendPart("wid_title", wid_main_);
  auto* title_row = new QHBoxLayout(wid_title_);
  title_row->setSpacing(0);
  title_row->setContentsMargins(20, 0, 20, 0);
  lb_title_ = AddFriendLabel("lb_text_339", GetLiteralText("add_friend"), wid_title_);
  btn_close_ = new QPushButton(wid_title_);
  btn_close_->setObjectName("btn_close_400");
  title_row->addWidget(lb_title_);
  title_row->addStretch(1);
  title_row->addWidget(btn_close_);
  main_layout->addWidget(wid_title_);

  lb_headline_ = AddFriendLabel("lb_text_8", QString(), wid_main_);
  lb_headline_->setAlignment(Qt::AlignCenter);
  lb_headline_->setWordWrap(true);
  main_layout->addWidget(lb_headline_);

  auto* content_row = new QHBoxLayout();
  wid_content_ = AddFriendPart("wid_23", wid_main_);
  auto* content = new QVBoxLayout(wid_content_);
  text_edit_ = new QTextEdit(wid_content_);
  text_edit_->setObjectName("tx_2");
  // Pasted text loses its formatting, which could not be sent anyway, since the greeting is read
  // as plain text.
  text_edit_->setAcceptRichText(false);
  text_edit_->setFrameShape(QFrame::NoFrame);
  lb_words_limit_ = AddFriendLabel("lb_text_15", QString(), wid_content_);
  lb_words_limit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  content->addWidget(text_edit_);
  content->addWidget(lb_words_limit_);
  // The stretches on both sides keep the fixed-width box centred; the commit button's row does the
  // same.
  content_row->addStretch(1);
  content_row->addWidget(wid_content_);
  content_row->addStretch(1);
  main_layout->addLayout(content_row);
  main_layout->addStretch(1);

  auto* commit_row = new QHBoxLayout();
  btn_commit_ = new QPushButton(QObject::tr("ADD_FRIEND_BTN_COMMIT"), wid_main_);
  btn_commit_->setObjectName("btn_12");
  btn_commit_->setStyleSheet("QPushButton{font-size:14px}");
  commit_row->addStretch(1);
  commit_row->addWidget(btn_commit_);
  commit_row->addStretch(1);
  main_layout->addLayout(commit_row);
}

void AddFriendForm::InitWindow() {
  // The placeholder is more than a hint: SlotCommit sends it when only white space, or nothing,
  // was typed.
  text_edit_->setPlaceholderText(GetLiteralText("tea_add_request"));
  lb_headline_->setText(GetLiteralText("tea_add_request_tip"));
  // Written by hand because the counter otherwise changes only on an edit.
  lb_words_limit_->setText(QString("0/%1").arg(kGreetingLimit));
  setFixedSize(400, 400);
  wid_title_->setFixedHeight(40);
  wid_main_->setFixedSize(370, 360);
  btn_close_->setFixedSize(18, 18);
  btn_commit_->setFixedSize(100, 48);
  wid_content_->setFixedSize(305, 155);
  lb_headline_->setFixedHeight(80);
  lb_words_limit_->setFixedHeight(20);
  btn_close_->setCursor(Qt::PointingHandCursor);
  btn_commit_->setCursor(Qt::PointingHandCursor);
  ApplyShadowEffect(GetGreyShadowEffect(0.5), wid_main_);
  connect(text_edit_, &QTextEdit::textChanged, this, &AddFriendForm::SlotTextEditChanged);
  connect(btn_close_, &QPushButton::clicked, this, &QWidget::close);
  connect(btn_commit_, &QPushButton::clicked, this, &AddFriendForm::SlotCommit);
}

// Lengths count UTF-16 units, so an emoji made of a surrogate pair counts as two. When a cut is
// needed, CutToLimit changes the text and so runs this slot again before it returns; that inner
// run replaces the too-high count shown first.
void AddFriendForm::SlotTextEditChanged() {
  const QString text = text_edit_->toPlainText();
  lb_words_limit_->setText(QString("%1/%2").arg(text.size()).arg(kGreetingLimit));
  if (text.size() > kGreetingLimit) {
    CutToLimit(text.size());
  }
  const int trimmed = text_edit_->toPlainText().trimmed().size();
  if (trimmed > kGreetingLimit) {
    CutToLimit(trimmed);
  }
}

void AddFriendForm::CutToLimit(int length) {
  const std::u16string text = text_edit_->toPlainText().toStdU16String();
  QTextCursor cursor = text_edit_->textCursor();
  // When length is the full size, the limit is kGreetingLimit itself. A smaller length, one that
  // leaves out white space, raises the limit by the difference: for a greeting limit of 100, a
  // size of 110 and a length of 105, it is 105 and 5 units go.
  const int limit = kGreetingLimit - (length - static_cast<int>(text.size()));
  const StudentText::Cut cut = StudentText::CutBeforeCursor(text, cursor.position(), limit);
  // Setting the text notifies again, which counts the new length.
  text_edit_->setPlainText(QString::fromStdU16String(cut.text));
  // setPlainText puts the cursor back at the start, so without these lines typing would go on in
  // front of the text. The position is valid because cut.cursor lies within the shortened text.
  cursor = text_edit_->textCursor();
  cursor.setPosition(cut.cursor);
  text_edit_->setTextCursor(cursor);
}

void AddFriendForm::SlotCommit() {
  const std::u16string greeting =
      StudentText::GreetingToSend(text_edit_->toPlainText().toStdU16String(),
                                  text_edit_->placeholderText().toStdU16String());
  // The window closes without waiting for the reply; FriendManager reports the outcome in its own
  // pop-up.
  FriendManager::GetInstance()->AddFriend(student_id_, greeting);
  close();
}

AddFriendForm* GetAddFriendForm() {
  // The cast gives null both when there is no window under the key and when the one found is of
  // another class.
  return qobject_cast<AddFriendForm*>(WindowRegistry::GetInstance().GetWindow(
      AddFriendForm::kWindowKey, AddFriendForm::kWindowKey));
}

AddFriendForm* ShowAddFriendForm(const std::string& student_id) {
  // A form that is already open is brought to the front and used again, so a commit goes to the
  // student of the latest call.
  AddFriendForm* window = GetAddFriendForm();
  if (window != nullptr) {
    window->activateWindow();
  } else {
    window = new AddFriendForm();
    window->Create();
    window->show();
  }
  // Runs for a new and a reused form alike. It may follow show, since a click is handled only
  // after control is back in the event loop.
  window->SetStudentId(student_id);
  return window;
}
