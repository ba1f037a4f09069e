#pragma once

#include <QWidget>

class MyCoursewareContentWidget;
class QButtonGroup;
class QPushButton;
class QStackedWidget;

// The courseware library page of the main window: three tabs (PPT, error
// book, video) over one content page per kind, with its own back and forward
// steps in the main window's page history.
class CoursewareMainFormEx : public QWidget {
  Q_OBJECT

public:
  explicit CoursewareMainFormEx(QWidget* parent = nullptr);

  int GetCurrentType() const;
  int GetCurrentFolderId() const;
  void ShowPPTTab();
  void GoBackward();
  void GoForward();
  void TurnToErrorBookPage();
  void CancelPendingRequests();
  void SetBackgroundStyle(const QString& object_name);

  MyCoursewareContentWidget* PPTPage() const { return ppt_page_; }
  MyCoursewareContentWidget* ErrorBookPage() const { return error_book_page_; }
  MyCoursewareContentWidget* VideoPage() const { return video_page_; }
  QPushButton* PPTButton() const { return btn_courseware_; }
  QPushButton* ErrorBookButton() const { return btn_errorbook_; }
  QPushButton* VideoButton() const { return btn_videos_; }
  QStackedWidget* Stack() const { return stacked_widget_; }

public slots:
  void SlotChangePPTButton();
  void SlotChangeErrornoteButton();
  void SlotChangeVideoButton();

private:
  void BuildForm();
  // Shows the tab of the stack index with the load force of the content pages.
  void SwitchToTab(int index, int force);
  void ChangeTab(int index);
  void Restore(int folder_id, int kind);
  MyCoursewareContentWidget* PageOfIndex(int index) const;
  void PushHistory(int folder_id, int kind);

  MyCoursewareContentWidget* ppt_page_ = nullptr;
  MyCoursewareContentWidget* error_book_page_ = nullptr;
  MyCoursewareContentWidget* video_page_ = nullptr;
  QButtonGroup* tab_group_ = nullptr;
  QPushButton* btn_courseware_ = nullptr;
  QPushButton* btn_errorbook_ = nullptr;
  QPushButton* btn_videos_ = nullptr;
  QStackedWidget* stacked_widget_ = nullptr;
};
