/*
 * Holds the one set of ports for the process, built with unfilled members on first use and
 * returned by mutable reference.
 */
#include "lesson/window/lesson_window_ports.h"

LessonWindowPorts& GetLessonWindowPorts() {
  static LessonWindowPorts ports;
  return ports;
}
