#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "classroom/ui/chat/classroom_chat_line.h"
#include "platform/nbase/weak_callback.h"

class ChannelVideoLabel;
class ChatRoomBubbleListForm;
class CustomHeadFormEx;
class EmojiForm;
class QAbstractButton;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QVBoxLayout;
class QToolButton;

// The right-hand column of the group-class window: the teacher, her own
// camera with its on/off pair, the start and end buttons and the class chat.
// It keeps no history: every line lives only as a bubble in the list.
class RightClassroomFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 227;
  static constexpr int kMaxChatLength = 500;
  static constexpr int kBubbleMaxWidth = 120;
  static constexpr int kVideoWidth = 203;
  static constexpr int kVideoHeight = 128;

  // What the panel needs of the signed-in teacher and of the class; tests give
  // their own, the program takes Ports().
  struct Ports {
    std::string teacherAccid;
    std::u16string teacherName;
    std::string portraitUrl;
    // A chat line into the class's chat room; no outcome comes back.
    std::function<void(int64_t room_id, const std::string& text)> sendChatroomText;
    // The camera pair's choice, to the open group-class window if there is one.
    std::function<void(bool on)> setTeacherCamera;
  };
  static Ports DefaultPorts();

  explicit RightClassroomFormEx(QWidget* parent = nullptr, Ports ports = DefaultPorts());
  ~RightClassroomFormEx() override;

  // False, keeping the old id, for 0.
  bool SetRoomId(int64_t room_id);
  int64_t RoomId() const { return room_id_; }
  void ShowReceivedMessage(const std::u16string& text, const std::string& accid);
  void ShowNotice(const std::u16string& text, const std::string& accid);
  // Shows the line as the teacher's own and sends it into the chat room.
  void SendText(const std::u16string& text);
  void SetStartButtonEnabled(bool enabled);
  void OnCourseStarted();
  bool IsStarted() const { return started_; }
  // The native id of the teacher's video view.
  int64_t GetVideoWinId();

  QTextEdit* ChatInput() const { return tx_chat_; }
  QPushButton* SendButton() const { return btn_send_; }
  QPushButton* StartButton() const { return btn_start_class_; }
  QPushButton* EndButton() const { return btn_end_class_; }
  QToolButton* EmojiButton() const { return btn_face_; }
  QRadioButton* OpenCameraButton() const { return radio_open_camera_; }
  QRadioButton* CloseCameraButton() const { return radio_close_camera_; }
  ChannelVideoLabel* VideoLabel() const { return video_label_; }
  QLabel* NameLabel() const { return lab_name_; }
  ChatRoomBubbleListForm* BubbleList() const { return bubble_list_; }
  EmojiForm* EmojiPicker() const { return emoji_; }

signals:
  void SignalStartCourse();
  void SignalEndCourse();

public slots:
  void SlotSendMsg();
  void SlotSetChatToBottom(int minimum, int maximum);
  void SlotOnBtnStartClassClicked();
  void SlotOnBtnEndClassClicked();
  void SlotShowEmoji();
  void SlotClickEmoji(std::u16string tag, std::string file);
  void SlotCameraGroupClicked(QAbstractButton* button);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildTeacherPart(QWidget* right, QVBoxLayout* column);
  void SetTeacherInfo(const std::u16string& name, const std::string& portrait_url);
  void BuildChatPart(QWidget* right, QVBoxLayout* column);
  void AddChatLine(const ClassroomChatLine& line);

  Ports ports_;
  int64_t room_id_ = 0;
  bool started_ = false;
  ChannelVideoLabel* video_label_ = nullptr;
  CustomHeadFormEx* head_ = nullptr;
  QLabel* lab_name_ = nullptr;
  ChatRoomBubbleListForm* bubble_list_ = nullptr;
  QButtonGroup* camera_group_ = nullptr;
  QRadioButton* radio_open_camera_ = nullptr;
  QRadioButton* radio_close_camera_ = nullptr;
  QPushButton* btn_start_class_ = nullptr;
  QPushButton* btn_end_class_ = nullptr;
  QPushButton* btn_send_ = nullptr;
  QToolButton* btn_face_ = nullptr;
  QTextEdit* tx_chat_ = nullptr;
  EmojiForm* emoji_ = nullptr;
};
