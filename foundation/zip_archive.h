#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Packs the existing files of paths into a new archive, each under its bare
// file name. True when no addition failed; missing paths are skipped.
bool ZipFiles(const std::u16string& archive_path, const std::vector<std::u16string>& paths);

// Most bytes one archive may unpack to, whatever its entries declare.
constexpr uint64_t kMaxUnzipBytes = 2ull << 30;

// Unpacks every entry of the archive into folder (ending with a separator,
// created when missing) and returns folder + the name of the last entry that
// contains match and that this call wrote whole, or empty. Refused as a whole
// (nothing is unpacked): an archive with an entry that would land outside the
// folder, or whose entries declare more than kMaxUnzipBytes together. No entry
// unpacks to more than it declares.
std::u16string UnzipToFolder(const std::string& archive_path, const std::string& folder,
                             const std::u16string& match);
