/*
 * Keeps a list of id and tile pairs in step with the flow layout that displays the tiles. Add puts
 * a tile at the same place in both, while Remove and Clear change only the list and leave the
 * layout to the tiles' deletion.
 */
#include "courseware/ui/folder_tile_row.h"

#include <algorithm>

#include "ui_kit/flow_layout.h"

FolderItem* FolderTileRow::Add(const DirInfo& folder, int index,
                               CoursewareFolderTile::ItemCallback hover) {
  auto* tile = new FolderItem(kTileSize, kTileSize, nullptr);
  if (index < 0) {
    layout_->addWidget(tile);
  } else {
    layout_->InsertWidget(index, tile);
  }
  tile->SetDirInfo(folder);
  tile->UpdateName();
  tile->SetItemCallback(std::move(hover));
  // Ids are cut to 32 bits, so folder 4294967301 (2^32 + 5) is kept as 5; lookups must use the cut
  // id.
  const std::pair<int, FolderItem*> entry{static_cast<int>(static_cast<uint32_t>(folder.id)),
                                          tile};
  // An index past the end appends, as inserting there would be undefined.
  if (index < 0 || index >= static_cast<int>(tiles_.size())) {
    tiles_.push_back(entry);
  } else {
    tiles_.insert(tiles_.begin() + index, entry);
  }
  return tile;
}

void FolderTileRow::Remove(int folder_id) {
  const auto found = std::find_if(tiles_.begin(), tiles_.end(),
                                  [folder_id](const auto& entry) { return entry.first == folder_id; });
  if (found != tiles_.end()) {
    tiles_.erase(found);
  }
}

FolderItem* FolderTileRow::Find(int folder_id) const {
  for (const auto& entry : tiles_) {
    if (entry.first == folder_id) {
      return entry.second;
    }
  }
  return nullptr;
}

// Renames every tile with the id, where Find and Remove stop at the first.
void FolderTileRow::Rename(int folder_id, const std::u16string& name) {
  for (const auto& entry : tiles_) {
    if (entry.first == folder_id) {
      entry.second->SetFolderName(name);
    }
  }
}

void FolderTileRow::Clear() {
  for (const auto& entry : tiles_) {
    // Deferred deletion keeps a tile alive while one of its own events is still being handled.
    entry.second->deleteLater();
  }
  tiles_.clear();
}
