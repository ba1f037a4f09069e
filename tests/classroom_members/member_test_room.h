/*
 * Gives member tests a model and a set of list ports that reach no network: what would go out is
 * appended to vectors the test can read. The constructor wires the model's ports to the record,
 * and Ports() does the same for the widgets under test. Students are generated from an index, so a
 * test can name one by number and still know the account id and the user id. The static helpers
 * find and close the windows a test has left open.
 */
#pragma once

#include <QApplication>
#include <string>
#include <tuple>
#include <vector>

#include "classroom/classroom_member_manager.h"
#include "classroom/ui/members/classroom_member_list_ports.h"
#include "tests/support/request_recorder.h"

// A member model of its own whose commands and kicks are recorded, and the
// list ports' calls as they came.
class MemberTestRoom {
public:
  static constexpr int64_t kRoomId = 77;

  MemberTestRoom() {
    ClassroomMemberPorts ports;
    // The command takes its id through a pointer that may be null; such a command is recorded with
    // -1.
    ports.sendClassCommand = [this](int type, const int64_t* first, const int*) {
      commands.emplace_back(type, first ? *first : -1);
    };
    // The completion callback is kept instead of called, so a test decides when and how the kick
    // ends.
    ports.kickMember = [this](int64_t, const std::string& account,
                              ClassroomMemberPorts::KickDone done) {
      kicks.push_back(account);
      kick_done = std::move(done);
    };
    model.SetPorts(ports);
    model.SetMaxMemberCount(30);
    model.SetRoomId(kRoomId);
    model.SetClassroomId("31");
  }

  // The callbacks hold a pointer to this room, so it must outlive the widgets given these ports
  // and must not be moved.
  ClassroomMemberListPorts Ports() {
    ClassroomMemberListPorts ports;
    ports.sendAllowSpeak = [this](const std::string& accid, int64_t room) {
      sent.push_back("allow " + accid + " " + std::to_string(room));
    };
    ports.sendForbidSpeak = [this](const std::string& accid, int64_t room) {
      sent.push_back("forbid " + accid + " " + std::to_string(room));
    };
    ports.addOperationRecord = [this](const std::string& type) { sent.push_back(type); };
    ports.needsVideoLoading = [this] { return needs_loading; };
    ports.showVideoWindow = [this](bool delayed) { grid_shown.push_back(delayed); };
    return ports;
  }

  // Student 2, for example, has account "s2", user id "1002" and gender "female"; odd numbers are
  // male.
  static ClassMemberInfo Student(int i) {
    ClassMemberInfo member;
    member.accountId = "s" + std::to_string(i);
    member.userId = std::to_string(1000 + i);
    member.nickName = u"学生" + QString::number(i).toStdU16String();
    member.gender = i % 2 == 0 ? "female" : "male";
    return member;
  }

  // Adds the whole range in one call: Enter(3, 2) brings in students 3 and 4 together.
  void Enter(int first, int count) {
    std::vector<ClassMemberInfo> batch;
    for (int i = first; i < first + count; ++i) {
      batch.push_back(Student(i));
    }
    model.AddMembers(batch);
  }

  // The teacher opens a video and the student's client reports the status.
  void SetVideo(int i, int status) {
    const std::string user_id = Student(i).userId;
    model.SetVideoStatus(user_id, ClassroomMemberManager::kInviting,
                         ClassroomMemberManager::kTeacherSide, false);
    // An invitation is complete after the first step; other statuses need the student's report on
    // top of it.
    if (status != ClassroomMemberManager::kInviting) {
      model.SetVideoStatus(user_id, status, ClassroomMemberManager::kStudentReport, false);
    }
  }

  // Visible top-level widgets of a class, newest last.
  template <typename Widget>
  static std::vector<Widget*> Shown() {
    std::vector<Widget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // The visibility check leaves out windows that are closed but not yet deleted, which Qt
      // still lists as top-level.
      if (auto* typed = qobject_cast<Widget*>(widget); typed && typed->isVisible()) {
        found.push_back(typed);
      }
    }
    return found;
  }

  static void CloseTopLevels() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible()) {
        widget->close();
      }
    }
    // Windows that delete themselves on closing do so through a deferred delete, which is flushed
    // here so that none outlives the caller's model.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  RequestRecorder recorder;
  ClassroomMemberManager model;
  // Command type and user id in the order sent.
  std::vector<std::tuple<int, int64_t>> commands;
  std::vector<std::string> kicks;
  ClassroomMemberPorts::KickDone kick_done;
  // Entries such as "allow s1 77", mixed with the plain operation record types in the order they
  // came.
  std::vector<std::string> sent;
  std::vector<bool> grid_shown;
  bool needs_loading = false;
};
