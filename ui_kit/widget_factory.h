#pragma once

#include <QMargins>
#include <QSize>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The named labels, buttons and title bars that windows are built of; their
// looks come from the style rules, which select them by object name. A size
// fixes its positive sides only, so QSize(0, 20) fixes the height alone.
QLabel* MakeLabel(const QString& object_name, QWidget* parent, const QSize& size = QSize(),
                  const QString& text = QString());
// Buttons show the pointing hand.
QPushButton* MakeButton(const QString& object_name, QWidget* parent, const QSize& size = QSize(),
                        const QString& text = QString());
QToolButton* MakeToolButton(const QString& object_name, QWidget* parent,
                            const QSize& size = QSize());

// The title bar "wid_title" with its row for the title and the window buttons.
struct TitleBar {
  QWidget* bar = nullptr;
  QHBoxLayout* row = nullptr;
};
TitleBar MakeTitleBar(QWidget* parent, const QSize& size, const QMargins& margins, int spacing);

// A white frame that stays opaque without a style sheet, so that its drop
// shadow falls around the frame and not behind every child.
void FillWhite(QWidget* widget);
