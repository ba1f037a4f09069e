#pragma once

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <string>

// One line of a windowed row list. A list keeps its own data in a subclass; the
// row list keeps where the line lies and, while the line is near the view, its
// row widget.
class RowListEntry {
public:
  // A non-empty key finds the entry in its list, unless the entry is not
  // findable: then the key is the entry's own (a list that shows every copy of a
  // line).
  explicit RowListEntry(std::string key = std::string(), bool findable = true);
  virtual ~RowListEntry();

  RowListEntry(const RowListEntry&) = delete;
  RowListEntry& operator=(const RowListEntry&) = delete;

  const std::string& Key() const { return key_; }
  bool IsFindable() const { return findable_ && !key_.empty(); }
  int Height() const { return height_; }
  // The row while it exists.
  QWidget* Row() const { return row_.data(); }

  // A line whose height is known before its row is made (a fixed-height label);
  // once in a list, the list's SetKnownHeight changes it.
  void SetKnownHeight(int height);

private:
  friend class WindowedRowList;

  std::string key_;
  // The entry's place in its list as last numbered (the list checks it).
  size_t index_ = 0;
  int height_ = 0;
  // False while the height is an estimate (the row was never made).
  bool measured_ = false;
  // The factory made no row for it: it takes no space and is not asked again.
  bool no_row_ = false;
  bool findable_ = true;
  QPointer<QWidget> row_;
};
