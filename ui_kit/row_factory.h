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

  // Rows of one kind (0 or more) can show any entry of that kind: the list
  // keeps such rows when they leave the view and hands them back to RefillRow
  // instead of making new ones, since making and styling rows is what
  // scrolling costs. -1 (the default) is a row that is never kept.
  virtual int RowKind(const RowListEntry& /*entry*/) const { return -1; }
  // Shows entry in a kept row of its kind; false makes a new row instead. A
  // kept row's widgets take no focus while it waits; they have it back here.
  virtual bool RefillRow(RowListEntry& /*entry*/, QWidget* /*row*/) { return false; }
};
