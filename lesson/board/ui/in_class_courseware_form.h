#pragma once

#include <functional>
#include <string>

#include "foundation/records/base_courseware_info.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class InClassCoursewareContentWidget;
class LoadingPage;
class QButtonGroup;
class QPushButton;
class QStackedWidget;

// What a lesson receives when the teacher uses a courseware.
using UseCoursewareCallback = std::function<void(BaseCoursewareInfo info, int kind)>;

// Kinds handed to the use callbacks.
enum UsedCoursewareKind { kUsedPPT = 0, kUsedErrorBook = 1, kUsedVideo = 2 };
// Tab numbers of SelectKind.
enum PickerTab { kTabErrorBook = 0, kTabPPT = 1, kTabVideo = 2 };

// The in-lesson courseware picker: three tabs of the teacher's courseware
// library and a Use button that hands the selected file to the lesson.
class InClassCoursewareForm : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 432;
  static constexpr int kHeight = 527;

  explicit InClassCoursewareForm(QWidget* parent = nullptr);
  ~InClassCoursewareForm() override;

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override {}

  void SetOne2OneUseCallback(bool courseware_in_use, UseCoursewareCallback callback);
  void SetClassroomUseCallback(bool courseware_in_use, UseCoursewareCallback callback);
  void SelectKind(int tab);

  InClassCoursewareContentWidget* List(int tab) const;
  QPushButton* UseButton() const { return btn_use_; }
  QPushButton* ErrorBookTab() const { return btn_errorbook_; }
  QStackedWidget* Pages() const { return stacked_; }
  LoadingPage* Loading() const { return loading_; }
  int CurrentTab() const { return current_tab_; }
  void OnReplaceConfirmed(int answer, const BaseCoursewareInfo& info, int kind);

public slots:
  void SlotSelectedPPT();
  void SlotSelectedErrorBook();
  void SlotSelectedVideo();
  void SlotUseCourseware();

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  void BuildForm();
  void SwitchTab(int tab, int page, InClassCoursewareContentWidget* list);
  void UpdateUseButton();
  void HandOver(const BaseCoursewareInfo& info, int kind);

  QStackedWidget* stacked_ = nullptr;
  QPushButton* btn_ppt_ = nullptr;
  QPushButton* btn_errorbook_ = nullptr;
  QPushButton* btn_videos_ = nullptr;
  QPushButton* btn_use_ = nullptr;
  QButtonGroup* tab_group_ = nullptr;
  InClassCoursewareContentWidget* ppt_list_ = nullptr;
  InClassCoursewareContentWidget* error_book_list_ = nullptr;
  InClassCoursewareContentWidget* video_list_ = nullptr;
  LoadingPage* loading_ = nullptr;
  bool courseware_in_use_ = false;
  UseCoursewareCallback one2one_callback_;
  UseCoursewareCallback classroom_callback_;
  int current_tab_ = -1;
};

// The open picker activated, or a new one; null while the courseware library
// has not filled its port.
QWidget* ShowInClassCoursewareForm();
QWidget* GetInClassCoursewareForm();
