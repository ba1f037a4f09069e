#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class BaseCourseware;
class LessonPenDevice;

// What the board panel needs from outside itself: the lesson command channel,
// the board container, the window's started flag and the digital pen. Empty
// members take the group-class window's and the class-room manager's.
struct BoardPanelPorts {
  std::function<void(int type, const void* first, const void* second)> send_command;
  // Builds the board container with the given cache folder.
  std::function<BaseCourseware*(const std::u16string& folder, QWidget* parent)> make_boards;
  std::function<bool()> class_started;
  // The pen device, or null while there is none.
  std::function<LessonPenDevice*()> pen;
};
