#pragma once

#include <QString>

class QWidget;

// Looks every bubble content shares.

// "wid_message_bubble_self" for the teacher's own message, else the peer's name.
QString BubbleObjectName(int direction);

// For a paint handler of a plain widget: paints the style-sheet background that
// the widget's object name selects.
void PaintStyledBackground(QWidget* widget);

// Sets the frameless flag without turning a child into a window.
void MakeFrameless(QWidget* widget);

// The text with a zero-width space after every few characters of a long run
// without a break, so that a word longer than the bubble wraps instead of running
// out of it. In HTML, tags and entities are left whole.
QString BreakLongRuns(const QString& text, bool html);

// Rich text whose inline pictures (emoji) are centred on the text line instead of
// standing on its baseline, where the text beside them would sit low.
QString CentreInlinePictures(QString html);

// The text as the user copies it: without the breaks that BreakLongRuns added.
QString WithoutRunBreaks(QString text);
