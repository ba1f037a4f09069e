#pragma once

#include <QWidget>

#include "foundation/records/base_courseware_info.h"

class QFrame;
class QLabel;
class QPushButton;

// One row of the courseware pop-up: the courseware's title and its delete button.
class PopCoursewareItemFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kHeight = 48;

  explicit PopCoursewareItemFormEx(QWidget* parent);

  void SetInfo(const BaseCoursewareInfo& info);
  BaseCoursewareInfo GetInfo() const { return info_; }
  // Highlighted look; a chosen row keeps it when the mouse leaves.
  void SetSelected();
  void SetHighlighted(bool on);
  void SetChosen(bool chosen) { chosen_ = chosen; }
  bool IsChosen() const { return chosen_; }

  QLabel* TitleLabel() const { return lb_title_; }
  QPushButton* DeleteButton() const { return btn_delete_; }
  QFrame* Frame() const { return frame_; }

signals:
  void SignalBtnDeleteClicked();

private:
  BaseCoursewareInfo info_;
  bool chosen_ = false;
  QFrame* frame_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QPushButton* btn_delete_ = nullptr;
};
