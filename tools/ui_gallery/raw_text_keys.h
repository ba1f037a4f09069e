#pragma once

#include <QStringList>

class QWidget;

// Upper-case text keys ("COMMON_OK") still shown by a widget or its children
// as text, title, tool tip or placeholder: keys the catalogue does not translate.
QStringList FindRawTextKeys(const QWidget* page);
