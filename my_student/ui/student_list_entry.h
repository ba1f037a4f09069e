#pragma once

#include "foundation/records/my_student_info.h"
#include "ui_kit/row_list_entry.h"

// One student line of the student list, keyed by the student's id; it keeps
// what its row shows while the row is not made.
class StudentListEntry : public RowListEntry {
public:
  explicit StudentListEntry(const MyStudentInfo& info) : RowListEntry(info.parentId), student(info) {}

  MyStudentInfo student;
  bool selected = false;
};
