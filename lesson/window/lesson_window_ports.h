#pragma once

#include <QPixmap>
#include <QtGlobal>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// The digital pen as the lesson window uses it.
class LessonPenDevice {
public:
  // The window messages the receiving window gets: pen data waiting, connect
  // the pen again, the pen is gone.
  static constexpr int kPenDataMessage = 1126;
  static constexpr int kPenReconnectMessage = 1127;
  static constexpr int kPenGoneMessage = 1130;

  virtual ~LessonPenDevice() = default;
  // Non-zero when the pen is connected for that window and widget.
  virtual int Connect2Pen(quintptr window, QWidget* target) = 0;
  // Only records the receiving window and the drawing widget.
  virtual void SetTarget(quintptr window, QWidget* target) = 0;
  // Drains pending pen packets; points reach the target only when drawing_on.
  virtual void HandlerEvent(bool drawing_on) = 0;
  virtual void SetFocus(bool focus) = 0;
};

// What the lesson window reaches of the subsystems above it: each member is
// filled by that subsystem's start-up. A member nobody filled takes the
// lesson's own "none" path (no pen, no capture, no device check, no message).
struct LessonWindowPorts {
  // Devices and settings: the device-check pop-up (kind, vendor code, closed)
  // and its closing at teardown.
  std::function<void(int kind, int vendor, std::function<void()> closed)> show_device_detect;
  std::function<void()> close_device_detect;
  // The process-wide pen manager, or null.
  std::function<LessonPenDevice*()> pen_manager;

  // IM: a screen-region capture over the whole screen; exactly one of the two
  // callbacks runs, on the GUI thread.
  std::function<void(std::function<void(const QPixmap&)> captured, std::function<void()> cancelled)>
      start_capture;
  // IM: a custom message to an account (receiver, body, attachment JSON).
  std::function<void(const std::string& receiver, const std::string& body,
                     const std::string& attachment)>
      send_custom_message;

  // Courseware library: lets the teacher pick a local deck, turns its pages
  // into images in the folder and uploads them. ask_first asks before a
  // loaded courseware is replaced. done runs on the GUI thread with the
  // deck's file name and one address per page, in order.
  using DeckDone = std::function<void(bool ok, const std::u16string& file_name,
                                      const std::vector<std::string>& page_urls)>;
  std::function<void(const std::u16string& folder, bool ask_first, DeckDone done)>
      convert_local_deck;
};

// GUI thread only. Start-ups fill it; tests set their own.
LessonWindowPorts& GetLessonWindowPorts();
