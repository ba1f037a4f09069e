#pragma once

#include <QFont>
#include <QString>
#include <string>

class QLabel;

// The interface font: "Microsoft YaHei" at a pixel size, normal (50) or bold (75).
// Where that family is missing it falls back to an installed CJK font.
QFont InterfaceFont(int pixel_size, bool bold);

// Inserts line feeds so that no line runs past max_width; returns the widest
// line, plus extra_width + 8 when extra_width is not 0.
int WrapTextToWidth(QString& text, int extra_width, int pixel_size, int max_width);

// Copies the text without line feeds and carriage returns into out and returns
// its summed width, plus extra_width + 8 when extra_width is not 0.
int MeasureTextWidth(const std::u16string& text, QString& out, int extra_width, int pixel_size,
                     bool bold);

// The first line's characters that fit into max_width - extra_width - 8, with
// "..." appended when the text had to be cut.
QString ElideTextToWidth(const std::u16string& text, int extra_width, int pixel_size, int max_width,
                         bool bold);

// Right-elides the label's text with the label's own font for the given width.
void ElideLabelText(QLabel* label, int width);
