#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "classroom/ui/board/board_picture_upload.h"

class BaseCourseware;
class ClassroomMemberFormEx;
class LessonPenDevice;

// What the board panel needs from outside itself: the lesson command channel,
// the board container, the group-class window and the picture uploads. Empty
// members take the class-room manager's, the open window's and the service's.
struct BoardPanelPorts {
  std::function<void(int type, const void* first, const void* second)> send_command;
  // Builds the board container with its cache folder.
  std::function<BaseCourseware*(const std::u16string& folder, QWidget* parent)> make_boards;
  // Builds the student strip under the board.
  std::function<ClassroomMemberFormEx*(QWidget* parent)> make_member_list;
  std::function<bool()> class_started;
  // The open group-class window, or null.
  std::function<QWidget*()> window;
  // The pen device, or null while there is none.
  std::function<LessonPenDevice*()> pen;
  // The window's device check.
  std::function<void()> open_device_check;
  std::function<std::string()> installation_id;
  BoardPictureUpload::Ports upload;
};
