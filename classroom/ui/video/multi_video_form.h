#pragma once

#include <QList>
#include <memory>
#include <string>
#include <vector>

#include "foundation/records/class_member_info.h"
#include "foundation/scoped_removers.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class DelayTimer;
class LoadingPage;
class MultiVideoItem;
class QEvent;
class QFrame;
class QGridLayout;
class QPushButton;

// The students' cameras during a group class: eight cells in four rows of two,
// dealt from the member model's video list in its order. It keeps no list of
// its own; every cell button changes the model, whose notice re-deals the cells.
// One window at a time; only CloseVideoWindow closes it.
class MultiVideoForm : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kColumns = 2;
  static constexpr int kRows = 4;
  static constexpr int kCellCount = kColumns * kRows;
  static constexpr int kCellWidth = 270;
  static constexpr int kCellHeight = 174;
  static constexpr int kTitleHeight = 22;
  static constexpr int kLoadingMs = 2100;

  // Finds or makes the window and shows it; with loading, the overlay runs for
  // a moment unless it already does.
  static MultiVideoForm* ShowVideoWindow(bool loading);
  // False only while the window is on screen without its overlay.
  static bool NeedsVideoLoading();
  static MultiVideoForm* GetVideoWindow();

  MultiVideoForm();
  ~MultiVideoForm() override;

  // Closes and deletes the window; later notices are dropped.
  bool CloseVideoWindow();

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  // The cells in dealing order.
  QList<MultiVideoItem*> Cells() const;
  LoadingPage* Loading() const { return loading_page_; }
  QPushButton* MinButton() const { return btn_min_; }

signals:
  void SignalSetVideoStatus(const ClassMemberInfo& member);
  void SignalSetStuStatus(const ClassMemberInfo& member);
  void SignalCloseCover();

public slots:
  void SlotSetVideoStatus(const ClassMemberInfo& member);
  void SlotSetStuStatus(const ClassMemberInfo& member);
  void SlotStopLoading();
  void SlotShowMaxVideo();
  void SlotShowNormalVideo(std::string user_id);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void BuildForm();
  void BuildVideoGrid();
  void StartLoading();
  void RegisterWithMembers();
  void ConnectMagnifyWindow();
  void RefreshVideos(const ClassMemberInfo& notified);
  void ResizeToRows(int rows);
  void PlaceCovers();
  void CloseAllCovers();

  QFrame* frame_ = nullptr;
  QWidget* wid_title_ = nullptr;
  QPushButton* btn_min_ = nullptr;
  QWidget* wid_videos_ = nullptr;
  QFrame* fr_videos_ = nullptr;
  QGridLayout* layout_videos_ = nullptr;
  ScopedRemovers removers_;
  bool pressed_ = false;
  bool moved_ = false;
  bool shown_once_ = false;
  LoadingPage* loading_page_ = nullptr;
  std::unique_ptr<DelayTimer> loading_timer_;
};
