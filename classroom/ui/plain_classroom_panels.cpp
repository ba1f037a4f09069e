/*
 * Lays out a simple classroom page and links it with the window and the member model. Button
 * clicks and typed lines go out to MainClassroomFormEx; calls made on the panels come in as lines
 * in one list, label texts, button states and message boxes. Changes in the model arrive through
 * three callbacks, which emit a queued signal that rebuilds the member list. The destructor undoes
 * those registrations, since the callbacks hold a pointer to this widget.
 */
#include "classroom/ui/plain_classroom_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "classroom/classroom_member_manager.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "foundation/literal_text.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kPlainPanelsChatWidth = 320;

QString PlainPanelsText(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

PlainClassroomPanels::PlainClassroomPanels(MainClassroomFormEx* window)
    : QWidget(window), window_(window) {
  setObjectName("wid_plain_classroom");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  title_ = new QLabel(this);
  title_->setObjectName("lb_text_31");
  title_->setTextFormat(Qt::PlainText);
  state_ = new QLabel(this);
  state_->setObjectName("lb_text_353");
  state_->hide();
  close_ = new QPushButton(QObject::tr("COMMON_CLOSE"), this);
  top->addWidget(title_);
  top->addStretch();
  top->addWidget(state_);
  top->addWidget(close_);
  layout->addLayout(top);

  auto* middle = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QObject::tr("CLASSROOM_MEMBER_LIST_TITLE"), this));
  members_ = new QListWidget(this);
  left->addWidget(members_);
  middle->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  // A bare widget that only lends its native window, through GetVideoWinId.
  video_ = new QWidget(this);
  video_->setFixedHeight(160);
  right->addWidget(video_);
  lines_ = new QListWidget(this);
  lines_->setWordWrap(true);
  right->addWidget(lines_);
  auto* say = new QHBoxLayout;
  input_ = new QLineEdit(this);
  auto* send = new QPushButton(QObject::tr("CLASSROOM_SEND_CHAT"), this);
  say->addWidget(input_);
  say->addWidget(send);
  right->addLayout(say);
  auto* buttons = new QHBoxLayout;
  start_ = new QPushButton(QObject::tr("CLASSROOM_START_COURSE"), this);
  end_ = new QPushButton(QObject::tr("CLASSROOM_END_COURSE"), this);
  end_->setEnabled(false);
  buttons->addWidget(start_);
  buttons->addWidget(end_);
  right->addLayout(buttons);
  auto* right_side = new QWidget(this);
  right_side->setFixedWidth(kPlainPanelsChatWidth);
  // setLayout also makes right_side the parent of the widgets put into this column, so the fixed
  // width holds for all of them.
  right_side->setLayout(right);
  middle->addWidget(right_side);
  layout->addLayout(middle, 1);

  connect(start_, &QPushButton::clicked, this, [this] {
    // Switched off before the call, so a second click cannot start the course again;
    // SetStartButtonEnabled can switch it back on.
    start_->setEnabled(false);
    window_->SlotStartCourse();
  });
  connect(end_, &QPushButton::clicked, window_, &MainClassroomFormEx::SlotEndCourse);
  connect(close_, &QPushButton::clicked, window_, &MainClassroomFormEx::SlotOnBtnCloseClicked);
  // Shared by the send button and the Return key. Blanks at both ends are cut, and a line of
  // nothing but blanks is not sent and stays in the field.
  auto say_line = [this] {
    std::u16string text = input_->text().trimmed().toStdU16String();
    if (!text.empty()) {
      input_->clear();
      SendText(text);
    }
  };
  connect(send, &QPushButton::clicked, this, say_line);
  connect(input_, &QLineEdit::returnPressed, this, say_line);
  // Queued, so the list is rebuilt on this widget's own thread, whichever thread the model calls
  // from, and only after the callback has returned.
  connect(this, &PlainClassroomPanels::SignalMembersChanged, this,
          &PlainClassroomPanels::RefreshMembers, Qt::QueuedConnection);
  ClassroomMemberManager* model = ClassroomMemberManager::GetInstance();
  // One generic lambda fits the three registrations; it ignores the record it is given, because
  // the refresh reads the whole model again.
  auto changed = [this](const auto&) { emit SignalMembersChanged(); };
  removers_.push_back(model->RegMemberEnterCallback(changed));
  removers_.push_back(model->RegMemberLeaveCallback(changed));
  removers_.push_back(model->RegStuStatusCallback(changed));
}

PlainClassroomPanels::~PlainClassroomPanels() {
  // Without this the model could call into a deleted widget.
  for (ObserverRemover& remove : removers_) {
    remove();
  }
}

void PlainClassroomPanels::RefreshMembers() {
  // Starting from an empty list keeps members who left from lingering and the others from
  // appearing twice.
  members_->clear();
  for (const auto& [account, member] : ClassroomMemberManager::GetInstance()->GetMembers()) {
    QString line = PlainPanelsText(member.nickName);
    if (member.speakState == ClassroomMemberManager::kHandRaised) {
      line += QObject::tr("CLASSROOM_HAND_RAISED_MARK");
    }
    members_->addItem(line);
  }
}

void PlainClassroomPanels::AddLine(const QString& line) {
  lines_->addItem(line);
  lines_->scrollToBottom();
}

void PlainClassroomPanels::SetCourseTitle(const std::u16string& title) {
  title_->setText(PlainPanelsText(title));
}

void PlainClassroomPanels::ShowLoading(bool show, const std::u16string& text) {
  // Loading is shown as a line of text; the end of loading, or an empty text, adds nothing.
  if (show && !text.empty()) {
    AddLine(PlainPanelsText(text));
  }
}

void PlainClassroomPanels::ShowNetState(const std::u16string& text) {
  state_->setText(PlainPanelsText(text));
  // An empty text hides the label instead of leaving a blank one.
  state_->setVisible(!text.empty());
}

void PlainClassroomPanels::SetCloseEnabled(bool enabled) { close_->setEnabled(enabled); }

void PlainClassroomPanels::ShowTimedBox(const std::u16string& text, const std::u16string& title,
                                        int seconds) {
  ShowTimedMsgBox(text, title, seconds);
}

void PlainClassroomPanels::ShowMessage(const std::u16string& text) {
  ShowMsgBox(text, nullptr, u"提示", u"", u"", false, false);
}

void PlainClassroomPanels::AskEndCourse(std::function<void(bool end)> answer) {
  // Result 0 is passed on as true, which ends the course; any other result becomes false.
  ShowMsgBox(
      QObject::tr("CLASSROOM_LEAVE_ROOM_COURSE_END_MSGBOX").toStdU16String(),
      [answer](int result) { answer(result == 0); }, QObject::tr("COMMON_HINT").toStdU16String(),
      QObject::tr("COMMON_CONFIRM").toStdU16String(), QObject::tr("COMMON_CANCEL").toStdU16String(),
      false, true);
}

void PlainClassroomPanels::ShowLinkFailBox(std::function<void()> end) {
  // Whatever result the box reports, end is called, so it must hold a function: calling an empty
  // std::function throws.
  ShowMsgBox(
      GetLiteralTextW("network_connection_stable_check_network"), [end](int) { end(); },
      QObject::tr("COMMON_HINT").toStdU16String(), GetLiteralTextW("coach_end"), u"", false, false);
}

void PlainClassroomPanels::OnSpeakCommand(const std::string& accid, int, int hand) {
  // Hand 0 changes nothing, 1 sets kHandRaised, and any other value, 2 for example, sets kSilent.
  // The speaking value is not used.
  if (hand != 0) {
    ClassroomMemberManager::GetInstance()->SetStuStatus(
        accid, hand == 1 ? ClassroomMemberManager::kHandRaised : ClassroomMemberManager::kSilent);
  }
}

void PlainClassroomPanels::SetStartButtonEnabled(bool enabled) { start_->setEnabled(enabled); }

void PlainClassroomPanels::OnCourseStarted() {
  start_->setEnabled(false);
  end_->setEnabled(true);
}

void PlainClassroomPanels::SendText(const std::u16string& text) {
  // The user's own line is added here and not through ShowReceivedMessage, so it carries
  // COMMON_YOU in place of a name.
  window_->SendChatLine(text);
  AddLine(QObject::tr("COMMON_YOU") + QStringLiteral(": ") + PlainPanelsText(text));
}

void PlainClassroomPanels::ShowNotice(const std::u16string& text, const std::string&) {
  AddLine(PlainPanelsText(text));
}

void PlainClassroomPanels::ShowReceivedMessage(const std::u16string& text,
                                               const std::u16string& name, const std::string&) {
  AddLine(PlainPanelsText(name) + QStringLiteral(": ") + PlainPanelsText(text));
}

// winId makes Qt create a native window for the widget if it has none yet.
int64_t PlainClassroomPanels::GetVideoWinId() { return static_cast<int64_t>(video_->winId()); }
