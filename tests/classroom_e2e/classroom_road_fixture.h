#pragma once

#include <QPointer>
#include <json/value.h>

#include <cstdint>
#include <string>

#include "classroom/ui/main_classroom_form_ex.h"
#include "fake_classroom.h"
#include "foundation/observer_list.h"
#include "im_hub_login.h"

// The group-class window over the program's services, in the demo course's
// class room on the hub, with panels that note what it shows.
class ClassroomRoadFixture : public ImHubLoginTest {
protected:
  static constexpr char kRoadCourse[] = "9001";
  static constexpr char kRoadRoom[] = "31001";

  void SetUp() override;
  void TearDown() override;

  // The panels the window is given; tests may give panels of their own.
  virtual FakeClassroomPanels& Panels() { return panels_; }

  // Enters the room through the service and the chat room; the chat room's id.
  int64_t EnterRoom();
  // The first count class students enter the chat room; what the hub answered.
  static Json::Value EnterStudents(int64_t room_id, int count);
  // A class student acts in the room.
  static Json::Value Act(const std::string& student, int64_t room_id, const char* action);
  // Enters the room and has count class students join it; the chat room's id.
  int64_t EnterWithStudents(int count);
  static Json::Value ClassStudents();

  FakeClassroomPanels panels_;
  QPointer<MainClassroomFormEx> window_;
  ObserverRemover remove_login_;
};
