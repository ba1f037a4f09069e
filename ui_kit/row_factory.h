#pragma once

#include <QWidget>

class RowListEntry;

// Makes the row widgets of a windowed row list's entries.
class RowFactory {
public:
  virtual ~RowFactory() = default;

  // The row of entry, made as a child of parent (the list's content widget), or
  // null for an entry that shows nothing. The list shows, places and later
  // deletes the row; it may ask again for an entry whose row it dropped.
  virtual QWidget* MakeRow(RowListEntry& entry, QWidget* parent) = 0;
};
