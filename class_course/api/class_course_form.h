#pragma once

#include <string>

#include "foundation/records/create_class_course_info.h"
#include "service/api_request.h"

// The texts a new series course is sent with.
namespace ClassCourseForm {

// "03月02日~04月27日，每周一、三，每天二节课": the local dates of the first and
// last lesson day, the weekdays and the lessons a day.
std::u16string ScheduleText(const CreateClassCourseInfo& course);
// The create request: every value its own pair, the lesson titles and times
// repeated once per value.
ApiRequest CreateRequest(const CreateClassCourseInfo& course);

}  // namespace ClassCourseForm
