#pragma once

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QToolButton;

// Draw operations the tool bar asks the left bar for.
enum ToolBarDrawOperation {
  kDrawPenBlack = 0,
  kDrawPenRed = 1,
  kDrawPenBlue = 2,
  kDrawClear = 3,
  kDrawUndo = 4,
  kDrawErase = 5,
  kDrawRotate = 6,
};

// The strip of tools above the lesson board. It turns clicks into signals for
// the left bar, sends the clear and undo commands, and opens the phone-upload
// and settings pop-ups of the lesson window.
class ClassOnlineToolBarFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kHeight = 56;

  explicit ClassOnlineToolBarFormEx(QWidget* parent = nullptr);

  // The left bar switches these with its tabs.
  void ShowWhiteBoardMode();
  void ShowPictureMode();
  void ShowCoursewarePlayButton();
  void ShowCoursewareStopButton();

  // colour 1 black, 2 red, 3 blue (the pen menu's codes).
  void SetPenColorIndex(int colour);
  int PenIndex() const { return pen_index_; }

  QToolButton* AddButton() const { return btn_add_; }
  QToolButton* PlayButton() const { return btn_pptplay_; }
  QToolButton* PreviousButton() const { return btn_pre_; }
  QToolButton* NextButton() const { return btn_next_; }
  QToolButton* PenButton() const { return btn_pen_; }
  QToolButton* ClearButton() const { return btn_clear_; }
  QToolButton* UndoButton() const { return btn_undo_; }
  QCheckBox* EraseBox() const { return btn_erase_; }
  QToolButton* RotateButton() const { return btn_rotate_; }
  QToolButton* PhoneButton() const { return btn_phone_; }
  QToolButton* SettingButton() const { return btn_detect_; }
  QFrame* PlayArea() const { return fr_ppt_; }
  QFrame* PreviousGroup() const { return fr_pre_; }
  QFrame* NextGroup() const { return fr_next_; }
  QLabel* PlayCaption() const { return lb_play_; }

signals:
  void SignalDrawOperateType(int type);
  void SignalPlayH5PPT();
  void SignalShowAddBoardMenu(int x, int y);
  void SignalH5PlayPre();
  void SignalH5PlayNext();
  void SignalShowPenMenu(int x, int y);

public slots:
  void SlotAddBoard();
  void SlotChangeColor();
  void SlotDrawClean();
  void SlotDrawUndo();
  void SlotStateChanged(int state);
  void SlotDrawRotate();
  void SlotOpenPhoneScanForm();
  void SlotOpenDetectForm();

private:
  void BuildForm();
  void ConnectTools();
  void ShowCoursewareArea(bool playing);

  QFrame* fr_ppt_ = nullptr;
  QFrame* fr_pre_ = nullptr;
  QFrame* fr_next_ = nullptr;
  QFrame* color_frame_9_ = nullptr;
  QFrame* color_frame_8_ = nullptr;
  QFrame* frame_3_ = nullptr;
  QFrame* color_frame_6_ = nullptr;
  QFrame* color_frame_7_ = nullptr;
  QToolButton* btn_add_ = nullptr;
  QToolButton* btn_pptplay_ = nullptr;
  QToolButton* btn_pre_ = nullptr;
  QToolButton* btn_next_ = nullptr;
  QToolButton* btn_pen_ = nullptr;
  QToolButton* btn_clear_ = nullptr;
  QToolButton* btn_undo_ = nullptr;
  QCheckBox* btn_erase_ = nullptr;
  QToolButton* btn_rotate_ = nullptr;
  QToolButton* btn_phone_ = nullptr;
  QToolButton* btn_detect_ = nullptr;
  QLabel* lb_play_ = nullptr;
  int pen_index_ = 0;
};
