#pragma once

class QWidget;

// Moves widget so that its centre lies on reference's centre, through global
// coordinates, so the two may belong to different parents or windows.
void MoveWidgetToCenter(QWidget* widget, const QWidget* reference);
