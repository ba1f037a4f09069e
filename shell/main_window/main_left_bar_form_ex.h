#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"

class LeftbarButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The main window's navigation bar: eight page buttons in three groups, the
// trial-course button and the service label. A click checks its button and
// asks for the page through the relay.
class MainLeftBarFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kButtonCount = 8;

  MainLeftBarFormEx(int width, int height, QWidget* parent);
  explicit MainLeftBarFormEx(QWidget* parent);
  ~MainLeftBarFormEx() override;

  void SetTrialCourseHandler(std::function<void()> handler);
  // 0-7 check that button; any other index changes nothing.
  void SelectButtonByIndex(int index);
  void SelectButton(LeftbarButton* button);
  void ClearSelection();
  void SetMessageUnread(int count);
  void SetMyStudentUnread(int count);
  void SetButtonsSize(int width, int height);

  LeftbarButton* Button(int index) const { return buttons_.at(index); }
  LeftbarButton* CurrentButton() const { return current_; }
  QPushButton* TrialCourseButton() const { return trial_course_; }
  QLabel* ServiceLabel() const { return service_; }

signals:
  void SignalSwitchPage(int page, int sub_page, void* data);

public slots:
  void SlotSetSelectedButton();
  void SlotBtnTrialCourseClicked();

private:
  void BuildForm();
  void CreateButtons();
  void Check(LeftbarButton* button, bool checked);

  std::vector<LeftbarButton*> buttons_;
  LeftbarButton* current_ = nullptr;
  std::function<void()> trial_course_handler_;
  QPushButton* trial_course_ = nullptr;
  QLabel* service_ = nullptr;
  QVBoxLayout* groups_[3] = {};
  // Each sign-in builds a bar; the count's observer goes with it.
  ObserverRemover unread_removal_;
};
