#pragma once

#include <QWidget>
#include <array>
#include <functional>

// The main window's pages by the index that page switches, the left bar and
// the page history use.
enum MainPage {
  kPageHome = 0,
  kPageMyStudent = 1,
  kPageMessages = 2,
  kPageClassCourse = 3,
  kPageCourseware = 4,
  kPageHomepage = 5,
  kPageBill = 6,
  kPageSetting = 7,
  kPageSearch = 8,
  kPageNetOutage = 9,
};

constexpr int kMainPageCount = 10;
// Pages 0-8 belong to other subsystems; the outage page is the window's own.
constexpr int kPluggablePageCount = 9;

// One page slot. The subsystem that owns the page fills it from its start-up;
// an empty create leaves the blank page in its place, and an empty step does
// nothing. Every function gets the widget that create made.
struct MainWindowPage {
  std::function<QWidget*(QWidget* parent)> create;
  // The switch to the page (for the messages page data is a session record
  // that the page takes over and deletes).
  std::function<void(QWidget* page, int sub, void* data)> activate;
  std::function<void(QWidget* page)> leave;
  std::function<void(QWidget* page)> go_backward;
  std::function<void(QWidget* page)> go_forward;
  // The two page-defined values of the history entry after activation.
  std::function<std::pair<int, int>(QWidget* page)> history_values;
  std::function<void(QWidget* page, const QString& object_name)> set_background_style;
  // Only the student search fills it.
  std::function<void(QWidget* page, const QString& text)> search;
  // Only the courseware page fills it; the page pushes its own history entries.
  std::function<void(QWidget* page)> turn_to_error_book;
};

using MainWindowPageTable = std::array<MainWindowPage, kPluggablePageCount>;

// The one table the main window builds its pages from when it opens.
MainWindowPageTable& GetMainWindowPages();
