#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "courseware/ui/folder_item.h"

class FlowLayout;

// The folder tiles of one view in display order, kept beside the layout that
// shows them; ids are the low 32 bits of the folders' ids.
class FolderTileRow {
public:
  using Tiles = std::vector<std::pair<int, FolderItem*>>;
  static constexpr int kTileSize = 80;

  explicit FolderTileRow(FlowLayout* layout) : layout_(layout) {}

  // A tile for the folder at index of the layout and the list (-1: the end).
  FolderItem* Add(const DirInfo& folder, int index, CoursewareFolderTile::ItemCallback hover);
  // Forgets the first tile of the id; deleting it is the caller's.
  void Remove(int folder_id);
  // The first tile of the id, or null.
  FolderItem* Find(int folder_id) const;
  void Rename(int folder_id, const std::u16string& name);
  // Deletes every tile later and forgets them.
  void Clear();

  const Tiles& Get() const { return tiles_; }
  bool Empty() const { return tiles_.empty(); }
  size_t Size() const { return tiles_.size(); }
  // The id of the last tile, -1 without tiles.
  int LastId() const { return tiles_.empty() ? -1 : tiles_.back().first; }

private:
  FlowLayout* layout_;
  Tiles tiles_;
};
