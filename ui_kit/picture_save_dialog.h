#pragma once

#include <QString>

// Asks where to save a picture (PNG or JPEG, PNG by default), starting in
// folder. The chosen path, or empty when cancelled; a non-null folder_out gets
// the folder the dialog ended in either way it was accepted.
QString AskPictureSavePath(const QString& title, const QString& folder, QString* folder_out);
