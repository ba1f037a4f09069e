#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/error_subject_item.h"
#include "foundation/records/evaluate_info.h"
#include "foundation/records/my_student_info.h"

// The student requests. Each returns at once; its callback runs once on the
// UI-helper thread with the result code (0 success, -1 no reply), the message
// and what the reply held (empty on failure). An id that must be a number and
// is not one is refused with code -1 and nothing is sent.
class ApiMyStudent {
public:
  using PlainCallback = std::function<void(int code, const std::u16string& msg)>;
  // The students come by value: a queued callback takes a page of them over uncopied.
  using StudentsCallback =
      std::function<void(int code, const std::u16string& msg, std::vector<MyStudentInfo> students)>;
  using StudentCallback =
      std::function<void(int code, const std::u16string& msg, const MyStudentInfo& student)>;
  using CoursesCallback = std::function<void(int code, const std::u16string& msg,
                                             const std::vector<EvaluateInfo>& courses)>;
  using TrialRemainCallback = std::function<void(int code, const std::u16string& msg,
                                                 const std::string& student_id, int remain_time)>;
  using ResourcesCallback = std::function<void(int code, const std::u16string& msg,
                                               const std::vector<std::string>& urls)>;
  using ErrorBookCallback =
      std::function<void(int code, const std::u16string& msg, const ErrorSubjectItemVector& items)>;

  static void ApiGetMyStudents(int page, int pagesize, StudentsCallback callback);
  static void ApiDeleteStudent(const std::string& student_id, PlainCallback callback);
  static void ApiPostReadStuCardInfo(const std::string& student_id);
  static void ApiGetStuInfo(const std::string& student_id, StudentCallback callback);
  static void ApiGetStuDetail(int64_t student_id, StudentCallback callback);
  static void AsyncGetStuCourse(const std::string& student_id, int page, int size,
                                CoursesCallback callback);
  static void ApiGetTrialCourseRemain(const std::string& student_id, TrialRemainCallback callback);
  static void ApiGetCourseResources(const std::string& course_id, const std::string& course_type,
                                    const std::vector<std::string>& res_types,
                                    ResourcesCallback callback);
  static void ApiGetStuErrorBook(int page, int page_size, const std::string& parent_id,
                                 ErrorBookCallback callback);
  // ids: the selected note ids, each sent as its own "ids" pair.
  static void ApiInsertErrorBook(const std::string& parent_id, const std::vector<int64_t>& ids,
                                 const std::string& error_book, PlainCallback callback);
  static void ApiDeleteErrorBook(const std::string& id, PlainCallback callback);
};

// True for a non-empty text of decimal digits with an optional leading "-".
bool IsDecimalId(const std::string& id);
