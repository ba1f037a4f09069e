#pragma once

#include <QSplashScreen>

// A splash screen that a click does not close.
class USplashScreen : public QSplashScreen {
  Q_OBJECT

public:
  explicit USplashScreen(const QPixmap& pixmap);

protected:
  void mousePressEvent(QMouseEvent* event) override;
};
