/*
 * Builds the message centre with a demo conversation, and once with no sessions. The form gets a
 * set of services that mostly do nothing, so it sends no queries of its own. The data then comes
 * in through the shared MessageViewController, in the order a live session would bring it: session
 * list, team details, selection, unread count, messages. The form must exist before these
 * notifications, and the demo teacher must be signed in before the form.
 */
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <memory>
#include <vector>

#include "gallery.h"
#include "gallery_im_peers.h"
#include "im/model/audio_bubble_info.h"
#include "im/model/file_bubble_info.h"
#include "im/model/im_user_context.h"
#include "im/model/image_bubble_info.h"
#include "im/model/message_view_controller.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/user_cache_access.h"
#include "im/ui/bubble/contents/image_bubble_form.h"
#include "im/ui/message_centre/message_main_form.h"

namespace {

constexpr char kTeacher[] = "t_wang_demos";
constexpr char kStudent[] = "s_lin_xiaoyu";
// In milliseconds: the messages are placed by adding to it, 60000 for one minute.
constexpr int64_t kStart = 1765700000000;

// Only a team gets a member count, 4; for other session types it is 0.
BaseSessionInfo Session(const std::string& id, int type, const std::u16string& name,
                        const std::u16string& summary, int64_t time, int unread) {
  BaseSessionInfo session;
  session.session_id = id;
  session.session_type = type;
  session.name = name;
  session.last_message_summary = summary;
  session.last_message_time = time;
  session.unread_count = unread;
  session.member_count = type == kSessionTypeTeam ? 4 : 0;
  return session;
}

void SignInDemoTeacher() {
  // Comes before Init, so that user lookups made from sign-in onwards can already be answered from
  // the demo data.
  AnswerDemoPeersAtOnce();
  ImUserContext::GetInstance()->Init(kTeacher, "Vexalore");
}

// The sessions of the demo data; nothing reaches a controller.
MessageCentreServices DemoServices(const std::vector<BaseSessionInfo>& sessions) {
  // Starts from the program's own services and replaces them one by one. A service added later
  // keeps its real behaviour here until it is replaced as well.
  MessageCentreServices services = MessageCentreServices::Program();
  auto none = [] {};
  auto none_for_session = [](const std::string&, int) {};
  services.query_recent_sessions = none;
  services.query_mute_and_black_lists = none;
  services.open_session = none_for_session;
  services.select_session = none_for_session;
  services.query_history = [](const std::string&, int, int) {};
  services.query_team_info = [](const std::string&) {};
  services.start_call = [](const std::string&, bool) {};
  // Holds its own copy of the sessions, because the form can ask long after the caller's vector is
  // gone. An unknown id yields a default session.
  services.session_info = [sessions](const std::string& id) {
    for (const BaseSessionInfo& session : sessions) {
      if (session.session_id == id) {
        return session;
      }
    }
    return BaseSessionInfo();
  };
  services.set_current_session = [](const std::string&) {};
  services.set_window_active = [](bool) {};
  services.set_centre_shown = [](bool) {};
  services.set_session_list_requested = none;
  services.user_info = [](const std::string& id, std::function<void(const MemberInfo&)> answer) {
    UserCacheAccess::Get()->GetUserInfo(id, answer);
  };
  services.register_session_click = [](std::function<void(std::string)>) {
    // The click handler is dropped, so there is nothing to undo; the remover is still needed as
    // the result and does nothing.
    return ObserverRemover([] {});
  };
  return services;
}

// Message ids are unique across every kind: a list shows an id once.
std::string NextMessageId() {
  // The counter lives across calls, so ids go on as "gallery-1", "gallery-2" even when several
  // pages are built in one run.
  static int serial = 0;
  return "gallery-" + std::to_string(++serial);
}

// Fills the fields common to every kind of message. The session id is the student's for both
// directions, since a conversation is named after the other side; only the sender changes with the
// direction.
template <typename Record>
std::unique_ptr<Record> Bubble(int direction, int64_t time, int kind) {
  auto record = std::make_unique<Record>();
  record->SetSessionId(kStudent);
  record->SetMessageId(NextMessageId());
  record->SetDirection(direction);
  record->SetSenderAccid(direction == kBubbleOwn ? kTeacher : kStudent);
  record->SetMessageTime(time);
  record->SetKind(kind);
  record->SetSendState(kBubbleSent);
  return record;
}

std::unique_ptr<RichTextBubbleInfo> Text(int direction, int64_t time, const char* text) {
  auto record = Bubble<RichTextBubbleInfo>(direction, time, kBubbleText);
  record->SetText(text);
  return record;
}

// A homework photo drawn once, kept in the temporary folder for the list to load.
std::u16string HomeworkPicture() {
  // The lambda runs on the first call only; later calls return the same path without drawing
  // again. That matters because the page asks for the path twice, once for the message and once to
  // load the pixmap.
  static const std::u16string kPath = [] {
    const QString path = GalleryScratchPath("vexa_gallery_homework.png");
    QImage picture(240, 180, QImage::Format_RGB32);
    picture.fill(QColor("#fdf6e3"));
    QPainter painter(&picture);
    painter.setPen(QPen(QColor("#586e75"), 2));
    // Draws five ruled lines, at y 30, 60, 90, 120 and 150; 180 would be the lower edge and is
    // left out.
    for (int line = 30; line < 180; line += 30) {
      painter.drawLine(16, line, 224, line);
    }
    painter.setFont(QFont("Noto Sans CJK SC", 16));
    painter.drawText(QRect(16, 40, 208, 40), QString::fromUtf8("3x + 5 = 20"));
    painter.end();
    picture.save(path);
    return path.toStdU16String();
  }();
  return kPath;
}

// Messages go from oldest to newest. The last one has the same text and time, kStart + 660000, as
// the student's entry in the session list, so the two must be changed together.
std::vector<std::unique_ptr<BaseBubbleInfo>> Conversation() {
  std::vector<std::unique_ptr<BaseBubbleInfo>> bubbles;
  bubbles.push_back(Text(kBubbleReceived, kStart, "王老师好，今天的作业第三题我不太会"));
  bubbles.push_back(Text(kBubbleOwn, kStart + 60000, "没关系，把题目拍给我看看[smile]"));
  auto picture = Bubble<ImageBubbleInfo>(kBubbleReceived, kStart + 120000, kBubbleImage);
  picture->SetLocalPath(HomeworkPicture());
  // Matches the size of the picture drawn by HomeworkPicture.
  picture->SetDisplaySize(240, 180);
  bubbles.push_back(std::move(picture));
  auto voice = Bubble<AudioBubbleInfo>(kBubbleOwn, kStart + 180000, kBubbleAudio);
  voice->SetDuration(12000);
  bubbles.push_back(std::move(voice));
  auto file = Bubble<FileBubbleInfo>(kBubbleOwn, kStart + 600000, kBubbleFile);
  file->SetDisplayName("第三章讲义.pdf");
  file->SetExtension("pdf");
  file->SetFileSize(20480);
  bubbles.push_back(std::move(file));
  bubbles.push_back(Text(kBubbleReceived, kStart + 660000, "收到，谢谢老师！"));
  return bubbles;
}

QWidget* MakeMessageCentre() {
  SignInDemoTeacher();
  // The unread counts 0, 2 and 5 add up to the 7 reported below.
  const std::vector<BaseSessionInfo> sessions = {
      Session(kStudent, kSessionTypeP2P, u"林小雨", u"收到，谢谢老师！", kStart + 660000, 0),
      Session("s_zhao_ming", kSessionTypeP2P, u"赵明", u"[图片]", kStart - 3600000, 2),
      Session("1001", kSessionTypeTeam, u"初一数学提高班", u"本周作业：练习册第三章",
              kStart - 7200000, 5),
  };
  auto* form = new MessageMainForm(nullptr, DemoServices(sessions));
  form->resize(825, 616);
  form->LoadData();
  MessageViewController* views = MessageViewController::GetInstance();
  // The set puts the sessions in its own order, so the team is taken by index from the vector.
  views->NotifySessionList(std::set<BaseSessionInfo>(sessions.begin(), sessions.end()), 0);
  // The team's name, as its info query answers.
  views->NotifyTeamSessionInfos({{sessions[2].session_id, sessions[2]}});
  // The student's session is selected before the messages arrive, so that they belong to the
  // conversation on display.
  views->NotifySessionSelected(kStudent);
  views->NotifyUnreadCount(7);
  // The temporary vector owns the bubbles and lives until the loop ends. The notifications pass
  // raw pointers, which must not be used after that.
  for (const std::unique_ptr<BaseBubbleInfo>& bubble : Conversation()) {
    views->NotifyNewBubbles(BubbleList{bubble.get()});
  }
  // The picture content decodes its file on a task thread, which the gallery does not run.
  for (ImageBubbleForm* picture : form->findChildren<ImageBubbleForm*>()) {
    picture->SetImage(QPixmap(QString::fromStdU16String(HomeworkPicture())));
  }
  return form;
}

QWidget* MakeMessageCentreEmpty() {
  SignInDemoTeacher();
  auto* form = new MessageMainForm(nullptr, DemoServices({}));
  form->resize(825, 616);
  form->LoadData();
  // An empty list is still announced, so the form learns that loading is over and there are no
  // sessions.
  MessageViewController::GetInstance()->NotifySessionList({}, 0);
  return form;
}

const bool kRegistered = RegisterGalleryPage("message centre", &MakeMessageCentre) &&
                         RegisterGalleryPage("message centre empty", &MakeMessageCentreEmpty);

}  // namespace
