#pragma once

#include <string>
#include <vector>

// Packs the existing files of paths into a new archive, each under its bare
// file name. True when no addition failed; missing paths are skipped.
bool ZipFiles(const std::u16string& archive_path, const std::vector<std::u16string>& paths);

// Unpacks every entry of the archive into folder (ending with a separator,
// created when missing) and returns folder + the name of the last entry that
// contains match, or empty. An archive with an entry that would land outside
// the folder is refused as a whole: nothing is unpacked.
std::u16string UnzipToFolder(const std::string& archive_path, const std::string& folder,
                             const std::u16string& match);
