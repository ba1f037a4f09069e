#pragma once

// Accounts and records the development service seeds as its demo data.
inline constexpr char kDemoTeacher[] = "t_wang_demos";
inline constexpr char kDemoStudent[] = "s_lin_xiaoyu";
// The demo teacher's sign-in.
inline constexpr char kDemoTeacherMobile[] = "13800138000";
inline constexpr char kDemoTeacherPassword[] = "vexa-demo-1";
// The demo teacher's classroom and its course.
inline constexpr char kDemoRoom[] = "31001";
inline constexpr char kDemoCourse[] = "9001";
