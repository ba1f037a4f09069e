/*
 * Installs courseware tile ports that drop what they are given: neither the picture callback nor a
 * delayed task ever runs.
 */
#include "gallery_tile_ports.h"

#include "courseware/ui/file_item_ports.h"

void UseQuietTilePorts() {
  FileItemPorts ports;
  ports.addThumbnail = [](DownloadThamnailsInfo, FileItemPorts::PictureCallback) {
    // The caller still gets a callable function, one that does nothing; an empty std::function
    // would throw when called.
    return std::function<void()>([] {});
  };
  ports.postDelayed = [](std::function<void()>, int64_t) {};
  SetFileItemPorts(ports);
}
