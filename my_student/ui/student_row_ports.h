#pragma once

#include <functional>
#include <string>

#include "foundation/records/my_student_info.h"
#include "my_student/student_call_records.h"

// What a student row asks of its list page. Rows come and go as the list
// scrolls, so everything that outlives a click (a deletion, a remark name, a
// read mark) is the page's.
struct StudentRowPorts {
  StudentCallStarter start_call;
  StudentChatStarter start_chat;
  std::function<void(const MyStudentInfo& student)> remark_name;
  // Asks the teacher first.
  std::function<void(const MyStudentInfo& student)> delete_student;
  // Where portraits are kept, looked up once for the page (empty: each row looks).
  std::u16string heads_folder;
};
