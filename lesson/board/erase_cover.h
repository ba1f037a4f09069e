#pragma once

#include <QRect>
#include <QSize>
#include <cstddef>
#include <vector>

class DrawUnitErase;

// The tiles of an area of a stroke image about to be drawn again, each with the
// newest eraser stroke that clears all of it: nothing drawn there before that stroke
// shows, so the redraw replays each tile from that stroke on. Strokes are identified
// by their index in the unit list and added newest first.
class EraseCover {
public:
  EraseCover(const QRect& area, const QSize& size);

  // Gives the tiles that the eraser at index clears whole, at the image size, and that
  // no newer eraser cleared; whether some tile is still uncleared.
  bool Add(const DrawUnitErase& eraser, size_t index);
  // Whether a unit at index that reaches reach can show in the area.
  bool Shows(const QRect& reach, size_t index) const;

private:
  void Clear(const QRect& pixels, size_t index);

  QRect area_;
  QSize size_;
  int side_;
  int columns_;
  int rows_;
  std::vector<size_t> from_;  // per tile, row by row: the index it replays from
  int uncleared_;
};
