#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/ui/members/classroom_member_list_ports.h"
#include "foundation/records/class_member_info.h"
#include "foundation/scoped_removers.h"
#include "platform/nbase/weak_callback.h"

class ClassroomMemberManager;
class ClassStudentItemFormEx;
class QLabel;
class QListWidget;
class QPushButton;

// The strip of student rows under the board: the students present in the
// order they came, then empty places up to the room's size. It follows the
// member model and the students' hand and speaking reports.
class ClassroomMemberFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // At most this many students are allowed to speak at once.
  static constexpr int kMaxSpeakers = 5;

  explicit ClassroomMemberFormEx(QWidget* parent = nullptr);
  ClassroomMemberFormEx(ClassroomMemberManager* model, ClassroomMemberListPorts ports,
                        QWidget* parent = nullptr);
  ~ClassroomMemberFormEx() override;

  // Appends a row; a default record makes an empty place.
  void AddStudentRow(const ClassMemberInfo& member);
  // The chat room the speaking commands go to; 0 is ignored.
  void SetRoomId(int64_t room_id);
  // A student's client reported: speaking and hand are 0 unchanged, 1 yes, 2 no.
  void OnSpeakCommand(const std::string& accid, int speaking, int hand);

  int GetSpeakingCount() const { return speaking_count_; }
  int RowCount() const;
  ClassStudentItemFormEx* RowAt(int index) const;
  QLabel* CountLabel() const { return lb_count_; }
  QPushButton* ClassVideoButton() const { return btn_class_video_; }

signals:
  void SignalMemberEnter(const std::vector<ClassMemberInfo>& members);
  void SignalMemberLeave(const ClassMemberInfo& member);
  void SignalVideoStatusChanged(const ClassMemberInfo& member);

public slots:
  void SlotMemberEnter(const std::vector<ClassMemberInfo>& members);
  void SlotMemberLeave(const ClassMemberInfo& member);
  void SlotVideoStatusChanged(const ClassMemberInfo& member);
  void SlotAllowStudentSpeak();
  void SlotForbidStudentSpeak();
  void SlotKickStudentOut();
  void SlotOperateVideo();
  void SlotBtnClassVideoClicked();

private:
  void InitForm();
  void MoveHandRaiserForward(const std::string& accid);
  void UpdateCount();
  ClassStudentItemFormEx* FindRow(const std::string& accid) const;
  ClassStudentItemFormEx* SenderRow() const;

  ClassroomMemberManager* model_;
  ClassroomMemberListPorts ports_;
  int speaking_count_ = 0;
  int64_t room_id_ = 0;
  QLabel* lb_count_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* btn_class_video_ = nullptr;
  ScopedRemovers removers_;
};
