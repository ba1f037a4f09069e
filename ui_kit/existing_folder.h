#pragma once

#include <QString>

// The start folder for a file dialog: folder, or the nearest folder above it
// that is there (the home folder when none is). A folder that is gone would
// otherwise be offered as the file's name. An empty folder stays empty.
QString ExistingFolder(const QString& folder);
