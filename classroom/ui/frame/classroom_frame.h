#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "classroom/ui/frame/main_classroom_form_ui.h"

class AfterClassBox;
class LoadingPage;
class MainClassroomFormEx;
class MissionBox;
class QLabel;

// The group-class window's frame: the title bar with its buttons, moving and
// maximising by the title band, the overlays it keeps placed over the window
// (loading, network state, the mission and after-class boxes), the window's
// background, the pen's window messages and the device check. It fills the
// window and holds the row the board and chat panels go into.
class ClassroomFrame : public QWidget {
  Q_OBJECT

public:
  static constexpr int kMinimumWidth = 1100;
  static constexpr int kMinimumHeight = 670;
  static constexpr int kTitleHeight = 36;
  static constexpr int kTitleBand = 65;
  static constexpr int kChatPanelWidth = 227;
  static constexpr int kNetStateWidth = 296;
  static constexpr int kLoadingDelayMs = 500;
  static constexpr int kRestoreSpan = 964;
  static constexpr int kToastSeconds = 3;

  // What the frame asks of the board and chat panels; an empty member is a
  // panel that is not there.
  struct Hooks {
    std::function<void(bool class_started)> penData;
    std::function<void(bool active)> penFocus;
    std::function<void(quintptr window)> penReconnect;
    std::function<void()> penGone;
    std::function<bool()> capturePending;
    std::function<void()> scheduleCapture;
    // The chat panel's own video view.
    std::function<int64_t()> videoWinId;
    // The chat channel exists, and the teacher's camera restarted into a view.
    std::function<bool()> chatChannelReady;
    std::function<void(int64_t view)> restartCamera;
  };

  explicit ClassroomFrame(MainClassroomFormEx* window);
  ~ClassroomFrame() override;

  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  QHBoxLayout* ContentLayout() const { return ui_.layout_content; }
  const MainClassroomFormUi& Ui() const { return ui_; }

  void SetCourseTitle(const std::u16string& title);
  void ShowMissionBox();
  void ShowAfterClassBox();
  bool IsAfterClassBoxShown() const;
  void OnRoomLeft();
  void ShowDeviceSettings();
  void ShowLoading(bool show, const std::u16string& text);
  void ShowNetState(const std::u16string& text);
  void SetCloseEnabled(bool enabled);

  LoadingPage* Loading() const { return loading_; }
  QLabel* NetStateLabel() const { return net_state_; }
  MissionBox* Mission() const;
  AfterClassBox* AfterClass() const;
  bool IsDragging() const { return dragging_; }

  // Where, of the first kRestoreSpan pixels, a restored window puts the cursor:
  // at the fraction of the screen's width it was at.
  static int RestoreOffset(int cursor_x, int available_width);

public slots:
  void SlotOnBtnMinClicked();
  void SlotOnBtnMaxClicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void InitStyleNames();
  void PlaceOverlays();
  void CentreBox(QWidget* box);
  void RestoreUnderCursor(const QPoint& global);
  void PaintWindow();
  bool HandleWindowMessage(int message);
  void OnApplicationStateChanged(Qt::ApplicationState state);
  // The panels may be reached: they exist and the window is not closing.
  bool PanelsReachable() const;

  MainClassroomFormEx* window_;
  MainClassroomFormUi ui_;
  Hooks hooks_;
  LoadingPage* loading_ = nullptr;
  QLabel* net_state_ = nullptr;
  QPointer<MissionBox> mission_;
  QPointer<AfterClassBox> after_class_;
  bool dragging_ = false;
  QPoint drag_origin_;
};
