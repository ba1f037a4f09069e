/*
 * Requests the group-buy size from the service and keeps it in an atomic for readers. A successful
 * answer replaces the stored value, while a failed one is logged and leaves it as it was. Reading
 * while the value is still -1 sends another request, so a failed fetch is retried by the next
 * reader.
 */
#include "class_course/class_group_manager.h"

#include "class_course/api/api_class_course.h"
#include "foundation/convert_util.h"
#include "foundation/log_line.h"
#include "foundation/log_levels.h"
#include "foundation/queued_on_gui.h"

ClassGroupManager& ClassGroupManager::GetInstance() {
  static ClassGroupManager manager;
  return manager;
}

void ClassGroupManager::ApiGetGroupConfig() {
  ApiClassCourse::ApiGetGroupConfig(WeakOnGui<ApiClassCourse::ValueCallback<int>>(
      *this, [this](int code, const std::u16string& msg, int count) {
        OnGetGroupConfig(code, msg, count);
      }));
}

void ClassGroupManager::OnGetGroupConfig(int code, const std::u16string& msg, int count) {
  if (code != 0) {
    LogLine("src\\class_group_manager\\class_group_manager", __LINE__)
        .SetLevel(LV_ERR)
        .Pattern(u"Get Group Config Failed! code:{0}, msg{1}")
        .AppendInt64(code)
        .Append(msg);
    return;
  }
  groupCount.store(count);
}

std::u16string ClassGroupManager::GetGroupCountText() {
  const int count = GetGroupCount();
  if (count == -1) {
    return u"-";
  }
  std::u16string text;
  NumberToChinese(count, text);
  return text;
}

int ClassGroupManager::GetGroupCount() {
  // Read before the request goes out, so this call still returns -1 and a later one picks up the
  // answer.
  const int count = groupCount.load();
  if (count == -1) {
    ApiGetGroupConfig();
  }
  return count;
}
