#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QPushButton;

// The always-on-top tips box about class video: which student clients show
// video, why a video may fail to open, how microphones behave. It closes with
// its button, can be dragged by its title and deletes itself when closed.
class ClassroomMsgTips : public QWidget {
  Q_OBJECT

public:
  static constexpr int kTitleHeight = 35;
  static constexpr int kTitleGrabMargin = 10;

  explicit ClassroomMsgTips(QWidget* parent = nullptr);
  ~ClassroomMsgTips() override;

  // The open box, or a new one; shown either way. At most one is open.
  static ClassroomMsgTips* ShowTips();
  // Null when none is open.
  static ClassroomMsgTips* OpenTips();

  QLabel* TitleLabel() const { return lb_title_; }
  QLabel* ContentLabel(int index) const;
  QPushButton* OkButton() const { return btn_ok_; }
  bool IsDragging() const { return dragging_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QWidget* wid_title_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QLabel* lb_content_[3] = {};
  QPushButton* btn_ok_ = nullptr;
  bool dragging_ = false;
  QPoint grab_offset_;
  QPoint press_point_;
};
