#pragma once

#include <functional>
#include <vector>

#include <QWidget>

class QPushButton;
class UiCoursewareFileMenu;

// What the teacher chose in the tile menu.
enum FileMenuAction : int {
  kFileMenuNone = -1,
  kFileMenuDelete = 0,
  kFileMenuDownload = 1,
  kFileMenuRename = 2,
  kFileMenuMove = 3,
  kFileMenuPreview = 4,
};

// Which entries the tile menu offers, by what is under the pointer.
enum FileMenuType : int {
  kFileMenuFolder = 0,
  kFileMenuDeleteOnly = 1,
  kFileMenuMoveOnly = 2,  // several files selected
  kFileMenuPPT = 3,
  kFileMenuPPTDownloaded = 4,
  kFileMenuPPTConvertFailed = 5,
  kFileMenuErrorBook = 6,
  kFileMenuErrorBookDownloaded = 7,
  kFileMenuVideo = 8,
};

// The small action panel over the library's tiles: delete, download or
// preview, rename, move. It knows nothing of files; the owner acts on the code.
class CoursewareFileMenu : public QWidget {
  Q_OBJECT

public:
  // A width or height of 0 or less leaves that side free.
  CoursewareFileMenu(int width, int height, QWidget* parent);
  explicit CoursewareFileMenu(QWidget* parent = nullptr);
  ~CoursewareFileMenu() override;

  // Gets the FileMenuAction of a clicked entry.
  void SetMenuCallback(std::function<void(int action)> callback);
  // A FileMenuType; another value changes nothing.
  void SetMenuType(int type);

  QPushButton* DeleteButton() const;
  QPushButton* DownloadButton() const;
  QPushButton* RenameButton() const;
  QPushButton* MoveButton() const;

public slots:
  void SlotMenuFunctionButtonClicked();

private:
  UiCoursewareFileMenu* ui_ = nullptr;
  std::vector<QPushButton*> buttons_;
  std::function<void(int)> callback_;
};
