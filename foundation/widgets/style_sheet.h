#pragma once

#include <QString>
#include <QStringList>

// Joins the "*.qss" files of folder (ending with "/") into the application's
// style sheet.
bool LoadStyleSheetFolder(const QString& folder);

// Appends folder + name of each regular "*.qss" file (no links), by name
// ignoring case; false when the folder does not exist.
bool CollectStyleSheetFiles(const QString& folder, QStringList& paths);

// The files' contents joined in order become the application's style sheet;
// unreadable files are skipped. False, and nothing changed, when the joined
// text is empty.
bool ApplyStyleSheetFiles(const QStringList& paths);
