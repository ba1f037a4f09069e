#pragma once

struct CoursewareBoardInfo;

// What a drawing page is built from; passed by value to the page constructors.
struct BoardParams {
  int width = 0;
  int height = 0;
  int kind = 0;
  bool drawingEnabled = false;
  int marginX = 0;
  int marginY = 0;
  int pageIndex = 0;
  bool localIsStudent = false;

  // What every page factory gives a page of this descriptor in this view mode.
  static BoardParams ForBoard(const CoursewareBoardInfo& info, int view_mode);
};
