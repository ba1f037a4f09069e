/*
 * Declares the list that the player window lays over the video: the player adds items, asks for
 * the current one and moves the selection, while the user's slides and picks go back through the
 * two callbacks given at construction.
 */
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "ui_kit/video_play_item.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

// The player's sliding playlist: each URL once, in the order first added. It only
// reports the user's choices; the player decides what plays.
class VideoListFormEx : public QWidget {
  Q_OBJECT

public:
  using SlideCallback = std::function<void(bool collapse)>;
  using SelectCallback = std::function<void(const std::string& url, const std::u16string& name)>;

  VideoListFormEx(SlideCallback slide, SelectCallback select, QWidget* parent);

  void AddItem(const VideoPlayItem& item);
  VideoPlayItem CurrentItem() const;
  bool IsFirst() const;
  bool IsLast() const;
  void SelectNext();
  void SelectPrevious();
  void SelectRow(int row);
  int TargetPosition() const { return target_position_; }
  void Reset();

  QListWidget* List() const { return list_; }

public slots:
  void SlotSelectVideo(QListWidgetItem* entry);
  void SlotMove();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPushButton* btn_move_;
  QListWidget* list_;
  std::map<QListWidgetItem*, std::string> entry_urls_;
  std::map<std::string, std::u16string> entry_names_;
  // Counts from one: the player reads this after AddItem and passes it less one to SelectRow, so
  // position 3 selects row 2.
  int target_position_ = 0;
  SlideCallback slide_;
  SelectCallback select_;
};
