#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "im/model/base_bubble_info.h"

class BaseBubbleForm;
class BaseChatBubble;

// One line of a bubble list's model: a message (with its own copy of the record)
// or a time label. Its widget exists only while the line is near the view.
struct BubbleEntry {
  // A message line; the record is copied by its concrete kind.
  static std::unique_ptr<BubbleEntry> ForMessage(const BaseBubbleInfo& record);
  // A time label of a known height.
  static std::unique_ptr<BubbleEntry> ForTimeLabel(int64_t time, int height);

  bool IsMessage() const { return record != nullptr; }
  // The row while it exists (never a time label).
  BaseChatBubble* Row() const;

  std::unique_ptr<BaseBubbleInfo> record;
  int64_t time = 0;
  int top = 0;
  int height = 0;
  // False while the height is an estimate (the row was never made).
  bool measured = false;
  // The list made no row for this message; it takes no space.
  bool no_row = false;
  QPointer<QWidget> widget;
  QPointer<BaseBubbleForm> content;
  // A picture message's download: asked once, then the file (empty when it failed).
  bool picture_requested = false;
  bool picture_arrived = false;
  std::string picture_path;
};
