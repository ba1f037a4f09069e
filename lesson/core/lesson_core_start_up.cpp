#include "lesson/core/lesson_core_start_up.h"

#include "lesson/core/class_manager.h"
#include "lesson/core/class_online_manager.h"

void StartLessonManagers() {
  ClassManager::GetInstance();
  ClassOnlineManager::GetInstance();
}
