#pragma once

#include <QWidget>

class QFrame;
class QPushButton;

// A student row's menu: allow or forbid speaking, kick out, open or close the
// video. It closes when it loses the focus or the mouse leaves it.
class RightButtonMenuFormEx : public QWidget {
  Q_OBJECT

public:
  explicit RightButtonMenuFormEx(QWidget* parent = nullptr);

  void SetSpeakState(int state);
  void SetVideoButton(int video_status);

  QPushButton* AllowButton() const { return btn_allow_; }
  QPushButton* ForbidButton() const { return btn_forbid_; }
  QPushButton* KickButton() const { return btn_kick_; }
  QPushButton* VideoButton() const { return btn_video_; }

signals:
  void SignalAllowStudentSpeak();
  void SignalForbidStudentSpeak();
  void SignalKickStudentOut();
  void SignalOperateVideo();

public slots:
  void SlotBtnAllowClicked();
  void SlotBtnForbidClicked();
  void SlotBtnKickClicked();
  void SlotBtnVideoClicked();

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void InitForm();
  void SetObjectNames();
  // Whether the focus went to the student whose menu this is, with the
  // pointer on it: the click that keeps the menu.
  bool IsClickOnOwner() const;

  QFrame* frame_ = nullptr;
  QPushButton* btn_video_ = nullptr;
  QPushButton* btn_kick_ = nullptr;
  QPushButton* btn_forbid_ = nullptr;
  QPushButton* btn_allow_ = nullptr;
};
