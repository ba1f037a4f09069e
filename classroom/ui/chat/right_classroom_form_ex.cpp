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
#include "foundation/widgets/widget_effects.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/rich_text_handler.h"
#include "im/model/system_bubble_info.h"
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
constexpr int kRightFormBubbleListWidth = 205;
constexpr int kRightFormToastSeconds = 3;
constexpr int kRightFormEmojiRight = 50;
constexpr int kRightFormEmojiBottom = 10;

}  // namespace

RightClassroomFormEx::Ports RightClassroomFormEx::DefaultPorts() {
  Ports ports;
  ports.teacherAccid = GetLoginAccountInfo().GetAccid();
  ports.teacherName = CurrentUserInfo::GetInstance().GetName();
  ports.portraitUrl = CurrentUserInfo::GetInstance().GetPortraitUrl();
  ports.sendChatroomText = [](int64_t room_id, const std::string& text) {
    ClassroomManager::GetInstance()->SendChatroomText(room_id, text);
  };
  ports.setTeacherCamera = [](bool on) {
    MainClassroomFormEx* window = MainClassroomFormEx::GetOpen();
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
}

RightClassroomFormEx::~RightClassroomFormEx() = default;

bool RightClassroomFormEx::SetRoomId(int64_t room_id) {
  if (room_id == 0) {
    return false;
  }
  room_id_ = room_id;
  return true;
}

void RightClassroomFormEx::ShowReceivedMessage(const std::u16string& text,
                                               const std::string& accid) {
  AddChatLine({accid, text, false});
}

void RightClassroomFormEx::ShowNotice(const std::u16string& text, const std::string& accid) {
  AddChatLine({accid, text, true});
}

void RightClassroomFormEx::SendText(const std::u16string& text) {
  AddChatLine({ports_.teacherAccid, text, false});
  if (ports_.sendChatroomText) {
    ports_.sendChatroomText(room_id_, UTF16ToUTF8(text));
  }
}

void RightClassroomFormEx::SetStartButtonEnabled(bool) {}

void RightClassroomFormEx::OnCourseStarted() {}

int64_t RightClassroomFormEx::GetVideoWinId() { return 0; }

void RightClassroomFormEx::SlotSendMsg() {}

void RightClassroomFormEx::SlotSetChatToBottom(int, int) {}

void RightClassroomFormEx::SlotOnBtnStartClassClicked() {}

void RightClassroomFormEx::SlotOnBtnEndClassClicked() {}

void RightClassroomFormEx::SlotShowEmoji() {}

void RightClassroomFormEx::SlotClickEmoji(std::u16string, std::string) {}

void RightClassroomFormEx::SlotCameraGroupClicked(QAbstractButton*) {}

bool RightClassroomFormEx::eventFilter(QObject* watched, QEvent* event) {
  return QWidget::eventFilter(watched, event);
}

void RightClassroomFormEx::AddChatLine(const ClassroomChatLine&) {}
