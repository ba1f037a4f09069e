#pragma once

#include <string>

#include "classroom/classroom_member_ports.h"
#include "classroom/classroom_window_ports.h"

// Wires the group class into the program: the window's ports and panels, the
// member model's ports, the main window's leftover upload and exit, and the
// call code's question whether a class room is open.
void StartClassroom();

// Enters a class course's room; the group-class window opens when the service
// lets the teacher in.
void EnterClassroom(const std::string& room_number, const std::string& course_id);

// The group-class window's ports over the program's services.
ClassroomWindowPorts MakeClassroomWindowPorts();

// The member model's ports over the program's services and windows.
ClassroomMemberPorts MakeClassroomMemberPorts();
