#pragma once

class MainWindow;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

// The main window's cover behind a box over it: dark, or a transparent one
// that only blocks clicks.
enum class BoxCover { kDark, kTransparent };

// Shows the cover; returns the main window, or null (nothing shown) without one.
MainWindow* ShowMainWindowCover(BoxCover cover);
// Hides the cover again; nothing without a main window.
void HideMainWindowCover(BoxCover cover);
// Centres box, a child of window, in window's coordinates and shows it.
void ShowBoxCentred(QWidget* box, MainWindow* window);

// The 40-pixel title bar of the evaluation and income boxes, added to column;
// returns its close button.
QPushButton* AddBoxTitleBar(QWidget* box, QVBoxLayout* column, const QString& title);
