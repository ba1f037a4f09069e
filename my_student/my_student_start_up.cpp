#include "my_student/my_student_start_up.h"

#include "my_student/my_student_manager.h"

void StartMyStudent() { MyStudentManager::GetInstance(); }
