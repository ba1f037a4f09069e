/*
 * Builds the teacher's side column and passes on what she does in it: chat text and camera choices
 * go out through the ports, starting and ending the class through signals. The constructor creates
 * the widgets first and connects them afterwards, so their slots can rely on the member pointers.
 * Typed and received chat lines meet in AddChatLine, which turns a line into a bubble; the list's
 * changed scroll range then brings it into view. The started flag is set by OnCourseStarted, not
 * by the start click, which merely asks for the start.
 */
#include "classroom/ui/chat/right_classroom_form_ex.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "classroom/classroom_manager.h"
#include "classroom/ui/chat/channel_video_label.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "foundation/class_online_log_line.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/widget_effects.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/rich_text_handler.h"
#include "im/model/system_bubble_info.h"
#include "im/ui/bubble/rows/bubble_form_layout.h"
#include "im/ui/emoji/emoji_form.h"
#include "im/ui/list/chat_room_bubble_list_form.h"
#include "login/login_account_info.h"
#include "service/current_user_info.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kRightFormRightWidth = 225;
constexpr int kRightFormHeadSize = 30;
constexpr int kRightFormSendWidth = 52;
constexpr int kRightFormSendHeight = 20;
constexpr int kRightFormClassButtonWidth = 152;
constexpr int kRightFormClassButtonHeight = 36;
constexpr int kRightFormSendFrameHeight = 72;
constexpr int kRightFormRadioWidth = 76;
constexpr int kRightFormRadioHeight = 24;
constexpr int kRightFormFaceSize = 20;
// The panel width less the chat column's side margins, 225 - 10 - 10 = 205, so the list fills the
// column.
constexpr int kRightFormBubbleListWidth = 205;
constexpr int kRightFormToastSeconds = 3;
// Distances from the emoji button's top left corner to the picker's right and bottom edges, used
// by SlotShowEmoji.
constexpr int kRightFormEmojiRight = 50;
constexpr int kRightFormEmojiBottom = 10;

// Fixes the thickness alone; the layout stretches the line along its other direction.
QLabel* MakeRightFormSeparator(QWidget* parent, bool vertical) {
  auto* line = new QLabel(parent);
  line->setObjectName("lb_seprator_9");
  if (vertical) {
    line->setFixedWidth(1);
  } else {
    line->setFixedHeight(1);
  }
  return line;
}

}  // namespace

// The account details are read once, when the ports are built, so a later change of name or
// portrait does not reach a panel that already has them. The two functions look up their targets
// at each call instead.
RightClassroomFormEx::Ports RightClassroomFormEx::DefaultPorts() {
  Ports ports;
  ports.teacherAccid = GetLoginAccountInfo().GetAccid();
  ports.teacherName = CurrentUserInfo::GetInstance().GetName();
  ports.portraitUrl = CurrentUserInfo::GetInstance().GetPortraitUrl();
  ports.sendChatroomText = [](int64_t room_id, const std::string& text) {
    ClassroomManager::GetInstance()->SendChatroomText(room_id, text);
  };
  ports.setTeacherCamera = [](bool on) {
    // Asking for the window at each call avoids holding a pointer to one that has closed. Without
    // a window the choice is dropped, though the radio buttons still show it.
    MainClassroomFormEx* window = MainClassroomFormEx::GetMainClassroomWindow();
    if (window == nullptr) {
      return;
    }
    if (on) {
      window->OpenTeacherCamera();
    } else {
      window->CloseTeacherCamera();
    }
  };
  return ports;
}

RightClassroomFormEx::RightClassroomFormEx(QWidget* parent, Ports ports)
    : QWidget(parent), ports_(std::move(ports)) {
  setWindowFlags(Qt::FramelessWindowHint);
  setObjectName("RightClassroomForm");
  // Without this attribute a QWidget subclass ignores the background its style sheet gives it.
  setAttribute(Qt::WA_StyledBackground);
  auto* across = MakeFormLayout<QHBoxLayout>("horizontalLayout", 0, {});
  setLayout(across);
  across->addWidget(MakeRightFormSeparator(this, true));
  auto* right = new QWidget(this);
  right->setFixedWidth(kRightFormRightWidth);
  across->addWidget(right);
  auto* column = MakeFormLayout<QVBoxLayout>("verticalLayout_6", 0, {0, -1, 0, 6});
  right->setLayout(column);
  BuildTeacherPart(right, column);
  column->addWidget(MakeRightFormSeparator(right, false));
  BuildChatPart(right, column);

  connect(btn_send_, &QPushButton::clicked, this, &RightClassroomFormEx::SlotSendMsg);
  connect(bubble_list_->GetVerticalScrollBar(), &QScrollBar::rangeChanged, this,
          &RightClassroomFormEx::SlotSetChatToBottom);
  connect(btn_start_class_, &QPushButton::clicked, this,
          &RightClassroomFormEx::SlotOnBtnStartClassClicked);
  connect(btn_end_class_, &QPushButton::clicked, this,
          &RightClassroomFormEx::SlotOnBtnEndClassClicked);
  connect(btn_face_, &QToolButton::clicked, this, &RightClassroomFormEx::SlotShowEmoji);
  connect(camera_group_, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
          &RightClassroomFormEx::SlotCameraGroupClicked);
}

// An empty portrait address leaves the head picture as it is, so the name can be shown without
// one.
void RightClassroomFormEx::SetTeacherInfo(const std::u16string& name,
                                          const std::string& portrait_url) {
  lab_name_->setText(QString::fromStdU16String(name));
  if (!portrait_url.empty()) {
    head_->LoadHeadImageWithCallback(GetHeadsDir(), portrait_url, nullptr);
  }
}

void RightClassroomFormEx::BuildTeacherPart(QWidget* right, QVBoxLayout* column) {
  auto* top = MakeFormLayout<QVBoxLayout>("verticalLayout", 6, {6, -1, 6, 4});
  auto* inner = MakeFormLayout<QVBoxLayout>("verticalLayout_9", 0, {4, 0, 4, 0});
  top->addLayout(inner);
  column->addLayout(top);

  auto* head_row = MakeFormLayout<QHBoxLayout>("layout_head", 6, {-1, 5, 0, 10});
  head_ = new CustomHeadFormEx(kRightFormHeadSize, kRightFormHeadSize, right);
  head_->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  head_row->addWidget(head_);
  lab_name_ = new QLabel(right);
  lab_name_->setObjectName("lb_classroom_teacher_name");
  // A name that contains markup, such as <b>, is shown literally instead of being formatted.
  lab_name_->setTextFormat(Qt::PlainText);
  head_row->addWidget(lab_name_);
  head_row->addWidget(new QLabel(right));
  head_row->addStretch();
  inner->addLayout(head_row);
  SetTeacherInfo(ports_.teacherName, ports_.portraitUrl);

  auto* video_row = MakeFormLayout<QVBoxLayout>("layout_vedio", 0, {0, -1, 0, 0});
  video_label_ = new ChannelVideoLabel(right);
  video_label_->setObjectName("lb_class_no_camera");
  // The fixed size is also the size incoming frames are filled to: 203 by 128.
  video_label_->setFixedSize(kVideoWidth, kVideoHeight);
  video_row->addWidget(video_label_);
  inner->addLayout(video_row);

  auto* camera_frame = new QFrame(right);
  camera_frame->setFrameShape(QFrame::NoFrame);
  auto* camera_column = MakeFormLayout<QVBoxLayout>("verticalLayout_4", 0, {8, 7, 8, 10});
  camera_frame->setLayout(camera_column);
  auto* camera_row = MakeFormLayout<QHBoxLayout>("horizontalLayout_7", 0, {0, 0, 0, -1});
  camera_column->addLayout(camera_row);
  radio_open_camera_ = new QRadioButton(camera_frame);
  radio_open_camera_->setObjectName("rbtn_classroom_open_camera");
  radio_close_camera_ = new QRadioButton(camera_frame);
  radio_close_camera_->setObjectName("rbtn_classroom_close_camera");
  camera_row->addStretch();
  for (QRadioButton* radio : {radio_open_camera_, radio_close_camera_}) {
    radio->setFixedSize(kRightFormRadioWidth, kRightFormRadioHeight);
    camera_row->addWidget(radio);
  }
  camera_row->addStretch();
  // Sets the starting choice without switching the camera: buttonClicked reports clicks by the
  // user, not setChecked, and it is not connected yet at this point.
  radio_open_camera_->setChecked(true);
  camera_group_ = new QButtonGroup(this);
  camera_group_->setExclusive(true);
  camera_group_->addButton(radio_open_camera_);
  camera_group_->addButton(radio_close_camera_);
  inner->addWidget(camera_frame);
}

void RightClassroomFormEx::BuildChatPart(QWidget* right, QVBoxLayout* column) {
  auto* chat_column = MakeFormLayout<QVBoxLayout>("verticalLayout_2", 4, {10, 10, 10, 0});
  column->addLayout(chat_column);

  auto* class_buttons = new QHBoxLayout;
  class_buttons->setContentsMargins(-1, 0, -1, 3);
  btn_start_class_ = new QPushButton(right);
  btn_start_class_->setObjectName("btn_classroom_start_class");
  btn_start_class_->setText(QObject::tr("CLASSROOM_START_COURSE"));
  btn_end_class_ = new QPushButton(right);
  btn_end_class_->setText(QObject::tr("CLASSROOM_END_COURSE"));
  btn_end_class_->setObjectName("btn_classroom_end_class");
  class_buttons->addStretch();
  // Start and end share one centred place. A hidden widget takes no room in the layout, so
  // whichever button is shown sits in the middle, and OnCourseStarted swaps them.
  for (QPushButton* button : {btn_start_class_, btn_end_class_}) {
    button->setFixedSize(kRightFormClassButtonWidth, kRightFormClassButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    class_buttons->addWidget(button);
  }
  class_buttons->addStretch();
  btn_end_class_->hide();
  chat_column->addLayout(class_buttons);

  auto* chat_frame = new QFrame(right);
  chat_frame->setObjectName("fr_1");
  chat_frame->setFrameShape(QFrame::NoFrame);
  chat_frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto* chat_frame_column = MakeFormLayout<QVBoxLayout>("verticalLayout_10", 0, {});
  chat_frame->setLayout(chat_frame_column);
  bubble_list_ = new ChatRoomBubbleListForm(chat_frame);
  bubble_list_->setFixedWidth(kRightFormBubbleListWidth);
  bubble_list_->setContextMenuPolicy(Qt::NoContextMenu);
  bubble_list_->GetVerticalScrollBar()->setObjectName("scroll_2");
  bubble_list_->GetVerticalScrollBar()->setStyle(style());
  chat_frame_column->addWidget(bubble_list_);
  chat_column->addWidget(chat_frame);

  auto* send_frame = new QFrame(right);
  send_frame->setObjectName("fr_1");
  send_frame->setFrameShape(QFrame::NoFrame);
  send_frame->setFixedHeight(kRightFormSendFrameHeight);
  auto* send_row = MakeFormLayout<QHBoxLayout>("horizontalLayout_3", 0, {6, 0, 6, 4});
  send_frame->setLayout(send_row);
  tx_chat_ = new QTextEdit(send_frame);
  tx_chat_->setObjectName("tx_8");
  tx_chat_->setContextMenuPolicy(Qt::NoContextMenu);
  tx_chat_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tx_chat_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Pasted text arrives plain; only the emoji picker puts pictures in.
  tx_chat_->setAcceptRichText(false);
  // Lets eventFilter see Enter before the editor would turn it into a line break.
  tx_chat_->installEventFilter(this);
  send_row->addWidget(tx_chat_);
  auto* send_column = MakeFormLayout<QVBoxLayout>("verticalLayout_3", 0, {-1, 7, 0, 0});
  auto* face_row = MakeFormLayout<QHBoxLayout>("horizontalLayout_4", 0, {-1, 0, 7, -1});
  btn_face_ = new QToolButton(send_frame);
  btn_face_->setObjectName("btn_classroom_emoji");
  btn_face_->setFixedSize(kRightFormFaceSize, kRightFormFaceSize);
  btn_face_->setCursor(Qt::PointingHandCursor);
  face_row->addStretch();
  face_row->addWidget(btn_face_);
  send_column->addLayout(face_row);
  send_column->addStretch();
  btn_send_ = new QPushButton(QObject::tr("CLASSROOM_SEND_CHAT"), send_frame);
  btn_send_->setObjectName("btn_classroom_send_message");
  btn_send_->setFixedSize(kRightFormSendWidth, kRightFormSendHeight);
  btn_send_->setCursor(Qt::PointingHandCursor);
  send_column->addWidget(btn_send_);
  send_row->addLayout(send_column);
  chat_column->addWidget(send_frame);
}

RightClassroomFormEx::~RightClassroomFormEx() = default;

// Zero is the value of a panel that has no room yet. SendText passes on whatever id is held, so a
// room has to be set before the teacher's lines can reach it.
bool RightClassroomFormEx::SetRoomId(int64_t room_id) {
  if (room_id == 0) {
    return false;
  }
  room_id_ = room_id;
  return true;
}

// The sender's id decides the side the bubble takes: a line that arrives under the teacher's own
// id is drawn as hers, just like one she typed here.
void RightClassroomFormEx::ShowReceivedMessage(const std::u16string& text,
                                               const std::string& accid) {
  AddChatLine({accid, text, false});
}

void RightClassroomFormEx::ShowNotice(const std::u16string& text, const std::string& accid) {
  AddChatLine({accid, text, true});
}

// The bubble is added before the sending and stays whatever becomes of it, as the port reports no
// outcome. Without a port the line is shown here and goes nowhere else. The bubble takes the
// UTF-16 text, the port a UTF-8 copy.
void RightClassroomFormEx::SendText(const std::u16string& text) {
  AddChatLine({ports_.teacherAccid, text, false});
  if (ports_.sendChatroomText) {
    ports_.sendChatroomText(room_id_, UTF16ToUTF8(text));
  }
}

// The start click disables the button itself, so the owner needs this call to offer another try
// when the class did not start.
void RightClassroomFormEx::SetStartButtonEnabled(bool enabled) {
  btn_start_class_->setEnabled(enabled);
}

// The end button must be enabled as well as shown, because the start click disabled both buttons;
// without that it would appear but take no clicks.
void RightClassroomFormEx::OnCourseStarted() {
  started_ = true;
  btn_start_class_->hide();
  btn_end_class_->show();
  btn_end_class_->setEnabled(true);
}

int64_t RightClassroomFormEx::GetVideoWinId() { return video_label_->VideoWinId(); }

// Serves the send button and Enter alike. Blank input brings a toast and stays as typed. The
// length is counted in UTF-16 units after trimming, with an inserted picture counting as one: 499
// units are sent, while 500 are refused and the input is emptied.
void RightClassroomFormEx::SlotSendMsg() {
  const QString text = tx_chat_->toPlainText().trimmed();
  if (text.isEmpty()) {
    ShowToast(QObject::tr("CLASSROOM_SEND_MSG_EMPTY_MSGTOAST").toStdU16String(),
              kRightFormToastSeconds);
    return;
  }
  if (text.size() >= kMaxChatLength) {
    tx_chat_->clear();
    ShowTimedMsgBox(QObject::tr("CLASSROOM_SEND_MSG_MAX_SIZE_MSGBOX").toStdU16String(),
                    QObject::tr("COMMON_HINT").toStdU16String(), kRightFormToastSeconds);
    return;
  }
  RichTextHandler handler;
  // The HTML has to be read before the input is cleared below. It names the pictures, for which
  // the plain text holds just a placeholder character.
  const std::vector<RichTextPart> parts =
      handler.SplitRichTextMessage(text, handler.ExtractRichTextImages(tx_chat_->toHtml()));
  tx_chat_->clear();
  // The class chat carries text only: picture parts are dropped.
  for (const RichTextPart& part : parts) {
    if (part.is_text) {
      // Each text part becomes a bubble and a chat room message of its own, so one input can yield
      // several lines.
      SendText(part.content);
    }
  }
}

// Following the range is more dependable than scrolling right after a bubble is added, since the
// range may grow only once the layout has run. The new maximum is the bottom of the list. A direct
// call does nothing, because sender() is null outside a signal.
void RightClassroomFormEx::SlotSetChatToBottom(int /*minimum*/, int maximum) {
  if (sender() == bubble_list_->GetVerticalScrollBar()) {
    bubble_list_->GetVerticalScrollBar()->setValue(maximum);
  }
}

// Both buttons are disabled before the signal goes out, so a second click cannot ask for another
// start while the first is under way. OnCourseStarted or SetStartButtonEnabled gives the matching
// button back.
void RightClassroomFormEx::SlotOnBtnStartClassClicked() {
  btn_start_class_->setEnabled(false);
  btn_end_class_->setEnabled(false);
  if (!started_) {
    emit SignalStartCourse();
  }
}

void RightClassroomFormEx::SlotOnBtnEndClassClicked() {
  // The answer comes through a callback that may run after the panel is gone. ToWeakCallback ties
  // it to the panel's lifetime, so the captured pointer is not used then.
  ShowMsgBox(
      QObject::tr("CLASSROOM_END_COUSRE_MSGBOX").toStdU16String(),
      ToWeakCallback([this](int result) {
        // Zero is the confirming answer. With another result the class goes on and the end button
        // stays usable.
        if (result != 0) {
          return;
        }
        CLASS_ONLINE_LOG_LINE(
            CLT_BANKE, u"RightClassroomFormEx::SlotOnBtnEndClassClicked Course End By User Self");
        // Disabling comes first so that the end cannot be requested twice. The flag falls after
        // the signal, so slots connected directly still find IsStarted() true while they handle
        // it.
        btn_end_class_->setEnabled(false);
        emit SignalEndCourse();
        started_ = false;
      }),
      QObject::tr("COMMON_HINT").toStdU16String(), QObject::tr("COMMON_CONFIRM").toStdU16String(),
      QObject::tr("COMMON_CANCEL").toStdU16String(), false, true);
}

// The button works as a toggle: a visible picker is hidden, a hidden one is placed anew and shown.
// The picker is created at the first click and reused, so its signal is connected once.
void RightClassroomFormEx::SlotShowEmoji() {
  if (emoji_ == nullptr) {
    emoji_ = new EmojiForm(this);
    SetDropShadow(0, 2, 12, QColor(0, 0, 0, 20), emoji_);
    connect(emoji_, &EmojiForm::SignalEmojiTag, this, &RightClassroomFormEx::SlotClickEmoji);
  }
  if (emoji_->isVisible()) {
    emoji_->hide();
    return;
  }
  // The position is worked out at each showing because the window may have moved. With the button
  // at (1000, 600) and a picker of 300 by 200, the picker goes to (1000 + 50 - 300, 600 + 10 -
  // 200) = (750, 410), which puts it above the button and mostly to its left.
  const QPoint corner = btn_face_->mapToGlobal(QPoint(0, 0));
  emoji_->move(corner + QPoint(kRightFormEmojiRight - emoji_->width(),
                               kRightFormEmojiBottom - emoji_->height()));
  emoji_->show();
}

void RightClassroomFormEx::SlotClickEmoji(std::u16string /*tag*/, std::string file) {
  // The refusal of rich text applies to what the user pastes or drops, so this insertion still
  // yields a picture. It lands at the cursor and replaces a selection; the focus then returns to
  // the input so that typing can go on.
  tx_chat_->textCursor().insertHtml(MakeImageTag(QString::fromStdString(file)));
  tx_chat_->setFocus();
}

// The group has already moved the check mark when this runs. Without a port the choice therefore
// changes nothing beyond the buttons.
void RightClassroomFormEx::SlotCameraGroupClicked(QAbstractButton* button) {
  if (!ports_.setTeacherCamera) {
    return;
  }
  if (button == radio_open_camera_) {
    ports_.setTeacherCamera(true);
  } else if (button == radio_close_camera_) {
    ports_.setTeacherCamera(false);
  }
}

// Return is the main key and Enter the keypad's. The key press is consumed even when SlotSendMsg
// refuses the text, so the editor does not add a line break in that case either.
bool RightClassroomFormEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tx_chat_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter sends whatever modifiers are held: the input takes no line breaks.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      SlotSendMsg();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Notices become centred system bubbles and other lines rich text bubbles. The record is owned
// here and destroyed on return, so the pointer handed to the list is valid just for the duration
// of the call.
void RightClassroomFormEx::AddChatLine(const ClassroomChatLine& line) {
  std::unique_ptr<BaseBubbleInfo> record;
  if (line.notice) {
    auto notice = std::make_unique<SystemBubbleInfo>();
    notice->SetText(line.text);
    notice->SetAccounts({line.senderAccid});
    notice->SetDirection(kBubbleCentred);
    record = std::move(notice);
  } else {
    auto message = std::make_unique<RichTextBubbleInfo>();
    // Comparing ids puts the teacher's lines on her own side. SendText passes this same id, so
    // typed lines match.
    message->SetDirection(line.senderAccid == ports_.teacherAccid ? kBubbleOwn : kBubbleReceived);
    message->SetText(UTF16ToUTF8(line.text));
    message->SetMaxWidth(kBubbleMaxWidth);
    record = std::move(message);
  }
  record->SetSenderAccid(line.senderAccid);
  bubble_list_->AddBubbles({record.get()});
}
