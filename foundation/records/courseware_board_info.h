#pragma once

#include <QMetaType>
#include <string>
#include <vector>

class DrawBoard;

// One board page, or one PPT courseware with its pages. The page pointers are
// not owned; the board sets fill them when they answer a query.
struct CoursewareBoardInfo {
  int index = -1;
  int kind = 0;
  std::string imageUrl;
  std::string mediaUrl;
  std::u16string title;
  std::vector<std::string> pageUrls;
  std::string h5Url;
  int coursewareId = -1;
  std::u16string folder;
  std::u16string fillerFolder;
  DrawBoard* board = nullptr;
  bool drawEnabled = true;
  std::u16string caption;
  bool centreImage = false;
  int uploadSource = 2;  // 0 teacher, 1 student, 2 nobody (no badge)
  int width = 400;
  int height = 300;
  std::vector<DrawBoard*> boards;
  bool isNew = true;
};

Q_DECLARE_METATYPE(CoursewareBoardInfo)
