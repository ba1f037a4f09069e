/*
 * Checks a QR symbol by drawing it and scanning the picture. The modules are painted black on a
 * white greyscale image with a margin, which zbar then scans for QR codes alone. Each symbol found
 * gives one string, so an unreadable picture gives an empty list.
 */
#pragma once

#include <zbar.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using DarkAt = std::function<bool(int column, int row)>;

// Reads a symbol of n x n modules back with zbar. Binary mode returns the encoded
// bytes as they are; text mode converts Kanji segments from Shift-JIS to UTF-8.
inline std::vector<std::string> DecodeModules(const DarkAt& dark, int n, bool binary = true) {
  const int scale = n > 100 ? 3 : 4;
  const int quiet = 4;
  // For example, n = 21 gives (21 + 8) * 4 = 116 pixels a side, and n = 101 gives (101 + 8) * 3 =
  // 327.
  const int side = (n + 2 * quiet) * scale;
  std::vector<unsigned char> pixels(static_cast<size_t>(side) * side, 0xFF);
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) {
      if (!dark(column, row))
        continue;
      for (int dy = 0; dy < scale; ++dy) {
        unsigned char* line = &pixels[static_cast<size_t>((row + quiet) * scale + dy) * side];
        std::fill_n(line + (column + quiet) * scale, scale, 0);
      }
    }
  }
  zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
  // Every symbology is switched off first, so that only the QR code enabled next can match.
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY,
                                      binary ? 1 : 0);
  zbar::zbar_image_t* image = zbar::zbar_image_create();
  zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image, side, side);
  // The null cleanup handler leaves the buffer with the vector, which must outlive the image.
  zbar::zbar_image_set_data(image, pixels.data(), pixels.size(), nullptr);
  zbar::zbar_scan_image(scanner, image);
  std::vector<std::string> decoded;
  for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image); symbol != nullptr;
       symbol = zbar::zbar_symbol_next(symbol)) {
    // The explicit length keeps zero bytes inside binary data.
    decoded.emplace_back(zbar::zbar_symbol_get_data(symbol),
                         zbar::zbar_symbol_get_data_length(symbol));
  }
  zbar::zbar_image_destroy(image);
  zbar::zbar_image_scanner_destroy(scanner);
  return decoded;
}
