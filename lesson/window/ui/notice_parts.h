#pragma once

#include <QString>
#include <initializer_list>

class QBoxLayout;
class QFrame;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Pieces the lesson's notice boxes and small windows share.

// The 128 x 44 confirm button ("btn_15") with the pointing-hand cursor.
QPushButton* MakeConfirmButton(const QString& text, QWidget* parent);

// Fills the box with its named frame, whose column starts with the title
// (UTF-8); returns the column.
QVBoxLayout* MakeNoticeFrame(QWidget* box, const char* frame_name, const char* title,
                             QFrame** frame);

// A label with an object name for the style sheet.
QLabel* MakeNamedLabel(const char* object_name, const QString& text, QWidget* parent);

// One row per text: the star bullet ("lb_class_star", 10 x 9), then the text (UTF-8).
void AddBulletRows(QBoxLayout* layout, QWidget* parent, std::initializer_list<const char*> texts);

// "%.2f" of the amount followed by the yuan text, with a minus in front when asked.
QString FormatYuan(double amount, bool minus = false);
