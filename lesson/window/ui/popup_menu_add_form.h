#pragma once

#include <QWidget>

#include "lesson/board/ui/add_courseware_action.h"
#include "platform/nbase/weak_callback.h"

class QLabel;
class QPushButton;

// The small list under the left bar's add button: picture entries in the
// pictures tab, courseware entries in the courseware tab. It hides as soon as
// it loses the focus.
class PopupMenuAddForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 126;
  static constexpr int kHeight = 96;

  explicit PopupMenuAddForm(QWidget* parent);

  // Other modes change nothing.
  void ShowMenuMode(int mode);

  QPushButton* LibraryButton() const { return btn_kejianku_; }
  QPushButton* VideoButton() const { return btn_add_video_; }
  QPushButton* WhiteBoardButton() const { return btn_board_; }
  QPushButton* PictureButton() const { return btn_pic_add_; }
  QPushButton* ScreenshotButton() const { return btn_jietu_; }
  QPushButton* LocalButton() const { return btn_local_; }

signals:
  void SignalAddCourseware(int code);

public slots:
  void SlotClickPicAdd();
  void SlotClickPicJieTu();
  void SlotClickKeJianKu();
  void SlotClickLocalPPT();
  void SlotClickVideoAdd();
  void SlotClickBoardAdd();

protected:
  void showEvent(QShowEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void Pick(int code);
  QPushButton* AddEntry(const QString& text);
  QLabel* AddSeparator();

  QWidget* frame_ = nullptr;
  QPushButton* btn_kejianku_ = nullptr;
  QLabel* lb_kejianku_space_ = nullptr;
  QPushButton* btn_add_video_ = nullptr;
  QLabel* lb_video_space_ = nullptr;
  QPushButton* btn_board_ = nullptr;
  QLabel* lb_board_space_ = nullptr;
  QPushButton* btn_pic_add_ = nullptr;
  QLabel* lb_pic_space_ = nullptr;
  QPushButton* btn_jietu_ = nullptr;
  QLabel* lb_jietu_space_ = nullptr;
  QPushButton* btn_local_ = nullptr;
};
